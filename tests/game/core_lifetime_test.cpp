#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/scene.h"
#include "tests/game/room.h"

using game_test::Room;

namespace {
// Frames of 0.01 s.
constexpr float kDt = 0.01f;
} // namespace

// The static references read as none once their object is gone: destroyed during play, or
// unloaded with its scene. The next scene's behaviours take the instances over.
TEST(Lifetime, SelectedItemAfterDestroyAndSceneLoad) {
    {
        Room room(kDt);
        room.buildCore();
        auto* item = room.draggable("cup", {0, 0});
        room.down({0, 0});
        ASSERT_EQ(ItemMover::selectedItem.get(), &item->object());
        room.rt.scenes().destroy(&item->object());
        room.frames();
        EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
        room.move({1, -1});  // a drag move on a gone item does nothing
        room.up({1, -1});
        room.seconds(0.1f);
        EXPECT_FALSE(CameraController::stop);
    }
    {
        Room room(kDt);
        room.buildCore();
        room.draggable("cup", {0, 0});
        room.down({0, 0});
        ASSERT_NE(ItemMover::selectedItem.get(), nullptr);
        ASSERT_NE(ItemMover::instance.get(), nullptr);
        ASSERT_NE(MainScript::instance.get(), nullptr);
        ASSERT_NE(SoundManager::instance.get(), nullptr);
        ASSERT_TRUE(CameraController::stop);
        room.rt.scenes().install(std::make_unique<stage::Scene>("Empty"));
        EXPECT_FALSE(CameraController::stop) << "the next scene's camera is not left locked";
        EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
        EXPECT_EQ(ItemMover::instance.get(), nullptr);
        EXPECT_EQ(MainScript::instance.get(), nullptr);
        EXPECT_EQ(SoundManager::instance.get(), nullptr);
        room.frames(3);  // the old scene's touch handlers are gone: no crash, nothing raised to them
        EXPECT_EQ(MainScript::OnMouseDown.listenerCount(), 0u);
    }
}

// A room without a main camera or a background says so once and ignores touches.
TEST(Lifetime, RoomWithoutCameraOrBackground) {
    Room room(kDt);
    room.buildCore();
    room.camera->object().tag = "Untagged";
    room.dispatcher->bgTransform.reset();
    room.dispatcher->setEnabled(false);
    room.dispatcher->setEnabled(true);
    ItemMover* mover = room.rt.scenes().createObject("Mover2")->addComponent<ItemMover>();
    room.mover->setEnabled(false);
    room.frames();
    room.input().injectTouchDown({960, 540});
    room.frames();
    room.input().injectTouchUp({960, 540});
    room.frames();
    room.input().injectTouchDown({960, 540});
    room.frames();
    EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
    int cameraLines = 0, bgLines = 0;
    for (const auto& l : room.rt.log.lines()) {
        cameraLines += l.rfind("ItemMover: no main camera", 0) == 0;
        bgLines += l.rfind("MainScript: no bgTransform", 0) == 0;
    }
    EXPECT_EQ(cameraLines, 1);
    EXPECT_EQ(bgLines, 1);
    (void)mover;
}

// The item mover listens to the process-wide touch events only while it is enabled: once
// disabled, destroyed, or gone with its run, a touch reaches nothing of it.
TEST(Lifetime, MoverListensOnlyWhileEnabled) {
    auto listeners = [] {
        return std::vector<std::size_t>{MainScript::OnMouseDown.listenerCount(), MainScript::OnMouseMoved.listenerCount(),
                                        MainScript::OnMouseEnded.listenerCount()};
    };
    const std::vector<std::size_t> none{0, 0, 0}, one{1, 1, 1};
    {
        Room room(kDt);
        room.buildCore();
        EXPECT_EQ(listeners(), one);
        room.mover->setEnabled(false);
        EXPECT_EQ(listeners(), none);
        room.mover->setEnabled(true);
        EXPECT_EQ(listeners(), one);
        room.rt.scenes().destroy(room.mover);
        room.frames(1);
        EXPECT_EQ(listeners(), none);
    }
    {
        Room room(kDt);
        room.buildCore();
        EXPECT_EQ(listeners(), one);
    }
    EXPECT_EQ(listeners(), none) << "the run was torn down with the mover enabled";
}

// A drop driven end to end by scripted touches: the dispatcher and the item mover lift the
// cup, it follows the finger, and 0.05 s after the finger lifts the drop resolution puts it
// where it was let go.
#include <gtest/gtest.h>

#include "game/core/MainScript.h"
#include "game/core/SortOrderScript.h"
#include "tests/game/room.h"

using namespace game_test;
using stage::Vec2;
using stage::Vec3;

namespace {

// Frames of exactly 0.05 s, so that 0.25 s and 0.5 s tweens end on a known frame.
constexpr float kDt = 0.05f;
constexpr const char* kRoomFile = "game/interactables/room.json";

struct TouchRoom : Room {
    TouchRoom() : Room(kDt) {
        if (!loadFixture(kRoomFile)) return;
        // The room's background bounds the drag range: 30 x 10.8 world units.
        stage::SceneObject* bg = rt.scenes().createObject("Background");
        auto* r = bg->addComponent<stage::SpriteRenderer>();
        std::string err;
        r->sprite = rt.assets.load<stage::Sprite>("game/interactables/square.svg", err);
        bg->transform().setLocalScale({30, 10.8f, 1});
        built("MainScript", [&](stage::SceneObject& o) {
            dispatcher = o.addComponent<MainScript>();
            dispatcher->bgTransform = bg;
        });
        rt.scenes().createObject("ItemMover")->addComponent<ItemMover>();
        for (const char* name : {"Cup", "Balloon"}) obj(name).addComponent<SortOrderScript>();
        frames(1);
    }
    // Touches through the room's camera, which looks at the origin with 100 pixels per
    // world unit on a 1920 x 1080 screen.
    void drag(Vec3 from, Vec3 to) {
        down(from);
        move((from + to) * 0.5f);
        move(to);
        up(to);
    }
};

TEST(ItemTouchDrop, DraggedOntoTheTableTheCupFliesToTheNearestPoint) {
    TouchRoom room;
    ASSERT_FALSE(room.error.has_value()) << room.error->text();
    std::vector<std::string> placed;
    auto onTable = room.area("Table").subscribeOnObjectPlaced([&](stage::Transform* p) { placed.push_back(p->object().name); });

    room.drag({-1, 3, 0}, {0.8f, 0.1f, 0});
    EXPECT_EQ(sprite(room.obj("Cup")).sortingLayerName, "Drag_Layer") << "still held for 0.05 s";
    room.seconds(0.05f + 0.25f + kDt);

    stage::SceneObject& cup = room.obj("Cup");
    EXPECT_EQ(parentName(cup), "TablePoint2");
    EXPECT_TRUE(near(cup.transform().position(), {1, 0.2f, 0}));
    EXPECT_EQ(cup.transform().localScale(), (Vec3{1, 1, 1})) << "the drag's scale is undone on the point";
    EXPECT_EQ(sprite(cup).sortingLayerName, "Default");
    EXPECT_EQ(placed, (std::vector<std::string>{"TablePoint2"}));
    EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
}

TEST(ItemTouchDrop, DraggedOffTheTableTheBalloonFallsToTheFloor) {
    TouchRoom room;
    ASSERT_FALSE(room.error.has_value()) << room.error->text();
    room.drag({-2, 3, 0}, {-4.5f, 2, 0});
    room.seconds(0.05f + 0.5f + kDt);
    stage::SceneObject& balloon = room.obj("Balloon");
    EXPECT_NEAR(balloon.transform().position().y, -4, 1e-4f);
    EXPECT_NEAR(balloon.transform().position().x, -4.5f, 1e-4f);
    EXPECT_TRUE(room.item("Balloon").isOnGround);
    EXPECT_EQ(sprite(balloon).sortingLayerName, "Default_Layer");
}

} // namespace

// The two-axis controller CameraController1: its range, the tour of seven one-second moves,
// the lock that holds until the tour ends, and the buttons switched by their stored keys.
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/animator.h"
#include "engine/device/install.h"
#include <SDL.h>

#include "engine/physics/box_collider.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "game/scenery/CameraController1.h"
#include "tests/game/room.h"

using namespace game_test;
using stage::Vec3;

namespace {

constexpr float kDt = 0.05f;

// The two-axis controller on the room's camera, filled by `fill` and started.
template <class F> CameraController1* twoAxisWith(Room& room, F&& fill) {
    auto* c = room.addBuilt<CameraController1>(*room.cameraObject, fill);
    room.frames(1);
    return c;
}

// A 27 x 16.2 background at the origin: x in -3.9 .. 3.9, y in -2.7 .. 2.7.
CameraController1* twoAxis(Room& room, std::vector<stage::Ref<stage::SceneObject>> buttons = {}) {
    room.buildCore({.background = {27, 16.2f}});
    return twoAxisWith(room, [&](CameraController1& c) {
        c.bg = room.background;
        c.myButtons = std::move(buttons);
    });
}

void expectCamera(Room& room, float x, float y, const char* when) {
    const Vec3 p = room.cameraObject->transform().position();
    EXPECT_NEAR(p.x, x, 1e-3f) << when;
    EXPECT_NEAR(p.y, y, 1e-3f) << when;
    EXPECT_EQ(p.z, -10) << when;
}

TEST(CameraTour, RangeOnBothAxes) {
    Room room(kDt);
    CameraController1* c = twoAxis(room);
    EXPECT_NEAR(c->minimum_CameraX, -3.9f, 1e-4f);
    EXPECT_NEAR(c->maximum_CameraX, 3.9f, 1e-4f);
    EXPECT_NEAR(c->minimum_CameraY, -2.7f, 1e-4f);
    EXPECT_NEAR(c->maximum_CameraY, 2.7f, 1e-4f);
}

// Both ranges follow a resize: on a tall phone the view is narrower (x range wider) and as
// high as before; back at 16:9 a view beyond the new x range is brought to its edge.
TEST(CameraTour, RangeFollowsEveryScreenSize) {
    Room room(kDt);
    CameraController1* c = twoAxis(room);
    SDL_SetWindowSize(room.rt.system<stage::Renderer>()->backend().window(), 1080, 2400);
    room.frames(1);
    EXPECT_NEAR(c->minimum_CameraX, -11.07f, 1e-3f);
    EXPECT_NEAR(c->maximum_CameraX, 11.07f, 1e-3f);
    EXPECT_NEAR(c->minimum_CameraY, -2.7f, 1e-4f);
    EXPECT_NEAR(c->maximum_CameraY, 2.7f, 1e-4f);
    room.cameraObject->transform().setPosition({10, -2.5f, -10});
    SDL_SetWindowSize(room.rt.system<stage::Renderer>()->backend().window(), 1920, 1080);
    room.frames(1);
    EXPECT_NEAR(c->maximum_CameraX, 3.9f, 1e-4f);
    expectCamera(room, 3.9f, -2.5f, "brought back inside the new range");
}

TEST(CameraTour, SevenMovesThenTheViewPansOnBothAxes) {
    Room room(kDt);
    CameraController1* c = twoAxis(room);
    room.cameraObject->transform().setPosition({1, 0.5f, -10});
    EXPECT_TRUE(CameraController1::stop);

    // Locked before the tour has ended.
    room.downPixels({960, 540});
    room.movePixels({860, 440});
    expectCamera(room, 1, 0.5f, "before the tour");
    room.upPixels({860, 440});

    c->CameraAnimation();
    const struct { float x, y; } stops[] = {{-3.9f, 0.5f}, {-3.9f, 2.7f}, {3.9f, 2.7f}, {3.9f, -2.7f},
                                           {-3.9f, -2.7f}, {-3.9f, 0},    {0, 0}};
    const int framesPerMove = static_cast<int>(CameraController1::kTourStepSeconds / kDt + 0.5f);
    for (int k = 0; k < 7; ++k) {
        EXPECT_TRUE(CameraController1::stop) << "locked during move " << k + 1;
        room.frames(framesPerMove);
        expectCamera(room, stops[k].x, stops[k].y, ("after move " + std::to_string(k + 1)).c_str());
    }
    EXPECT_FALSE(CameraController1::stop);

    // The controllers' locks are separate.
    CameraController::stop = true;
    room.downPixels({960, 540});
    room.movePixels({760, 640});  // 2 left, 1 down: the view goes right and up
    expectCamera(room, 2, 1, "panning after the tour");
    room.movePixels({0, 1080});
    expectCamera(room, 3.9f, 2.7f, "clamped on both axes");
}

// Each button has an animator, a UI button and a collider unless told otherwise; its key is
// the name of its only child's first child.
struct ButtonCase {
    const char* name;
    int children;           // direct children of the button
    bool keyObject;         // its one child has a child naming the key
    int stored;             // value under the key; -1 for no key at all
    bool hasUiButton;
    bool sceneOff;          // the scene leaves the parts switched off
    bool duringTour;        // parts enabled between start and the tour's end
    bool afterTour;
};

const ButtonCase kButtons[] = {
    {"UnlockedWaitsForTheTour", 1, true, 1, true, false, false, true},
    {"LockedIsSwitchedOffAfter", 1, true, 0, true, false, true, false},
    {"MissingKeyReadsZero", 1, true, -1, true, false, true, false},
    {"OtherValueIsLocked", 1, true, 2, true, false, true, false},
    {"NotExactlyOneChildIsSwitchedOn", 2, true, 0, true, true, false, true},
    {"NoChildIsSwitchedOn", 0, false, -1, true, true, false, true},
    {"WithoutUiButton", 1, true, 1, false, false, false, true},
    {"OneChildWithoutKeyObjectIsLocked", 1, false, -1, true, false, true, false},
};

void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

class CameraTourButtons : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(CameraTourButtons, SwitchedByTheirKeys) {
    const ButtonCase& c = GetParam();
    Room room(kDt);
    stage::SceneObject* button = room.rt.scenes().createObject(c.name);
    auto* animator = button->addComponent<stage::Animator>();
    auto* collider = button->addComponent<stage::BoxCollider2D>();
    stage::Button* ui = c.hasUiButton ? button->addComponent<stage::Button>() : nullptr;
    const std::string key = std::string("Key_") + c.name;
    for (int i = 0; i < c.children; ++i) {
        stage::SceneObject* holder = room.rt.scenes().createObject("Holder", &button->transform());
        if (c.keyObject) room.rt.scenes().createObject(key, &holder->transform());
    }
    if (c.stored >= 0) room.rt.system<stage::DeviceServices>()->store.set(key, c.stored);
    if (c.sceneOff) {
        animator->setEnabled(false);
        collider->setEnabled(false);
        if (ui) ui->setEnabled(false);
    }

    CameraController1* cc = twoAxis(room, {button});
    auto expectParts = [&](bool on, const char* when) {
        EXPECT_EQ(animator->enabled(), on) << when;
        EXPECT_EQ(collider->enabled(), on) << when;
        if (ui) {
            EXPECT_EQ(ui->enabled(), on) << when;
        }
    };
    expectParts(c.duringTour, "during");
    EXPECT_EQ(cc->isLocked(*button), !c.afterTour);

    cc->CameraAnimation();
    room.frames(7 * static_cast<int>(CameraController1::kTourStepSeconds / kDt + 0.5f));
    EXPECT_FALSE(CameraController1::stop);
    expectParts(c.afterTour, "after");
    const std::string told =
        std::string("CameraController1: button ") + c.name + " has one child but no key object under it; it stays locked";
    EXPECT_EQ(room.logCount(told), c.children == 1 && !c.keyObject ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraTourButtons, ::testing::ValuesIn(kButtons),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(CameraTour, WithoutMainCameraSaysSoAndStaysPut) {
    Room room(kDt);
    room.buildCore({.background = {27, 16.2f}, .mainCamera = false});
    auto* c = twoAxisWith(room, [&](CameraController1& cc) { cc.bg = room.background; });
    c->CameraAnimation();
    room.frames(20);
    expectCamera(room, 0, 0, "no tour");
    EXPECT_EQ(room.logCount("CameraController1: the scene has no main camera, the view does not pan"), 1);
    EXPECT_EQ(room.logCount("CameraController1: the scene has no main camera, no camera tour"), 1);
}

TEST(CameraTour, ControllerDestroyedMidTourEndsItQuietly) {
    Room room(kDt);
    CameraController1* c = twoAxis(room);
    c->CameraAnimation();
    room.frames(30);
    room.rt.scenes().destroy(c);
    room.frames(200);
    EXPECT_EQ(CameraController1::instance.get(), nullptr);
    EXPECT_TRUE(CameraController1::stop) << "the tour never finished";
}

} // namespace

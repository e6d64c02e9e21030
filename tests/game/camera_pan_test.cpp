// Panning the view with CameraController: the range from the background's edges, the scene
// following the finger's offset from where it touched down, and the lock that the item mover
// and the tap activities hold while they own the finger.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "game/core/SortOrderScript.h"
#include "game/interactables/Interactable.h"
#include "tests/game/camera_support.h"

using namespace camera_test;

namespace {

struct RangeCase {
    const char* name;
    BgSpec bg;
    float minX, maxX;
};

// Half the view is 9.6 world units wide.
const RangeCase kRanges[] = {
    {"CentredBackground", {27, 10.8f, {0, 0}, 1}, -3.9f, 3.9f},
    {"ShiftedBackground", {27, 10.8f, {5, 1}, 1}, 1.1f, 8.9f},
    {"ScaledBackgroundUsesWorldBounds", {13.5f, 5.4f, {0, 0}, 2}, -3.9f, 3.9f},
    {"ExactlyAsWideAsTheView", {19.2f, 10.8f, {0, 0}, 1}, 0, 0},
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class CameraRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(CameraRange, ViewNeverPassesTheBackgroundEdges) {
    const RangeCase& c = GetParam();
    CameraRoom room;
    room.build(c.bg);
    auto* cc = room.controller<CameraController>([](CameraController&) {});
    EXPECT_NEAR(cc->minimum_CameraX, c.minX, 1e-4f);
    EXPECT_NEAR(cc->maximum_CameraX, c.maxX, 1e-4f);

    // A long slide either way stops the view at the edge.
    const float startY = room.camY();
    room.down({960, 540});
    room.move({0, 300});  // the finger goes 9.6 to the left: the view goes right
    EXPECT_NEAR(room.camX(), c.maxX, 1e-4f);
    room.move({1920, 700});
    EXPECT_NEAR(room.camX(), c.minX, 1e-4f);
    EXPECT_EQ(room.camY(), startY) << "a one-axis pan keeps y";
    EXPECT_EQ(room.cameraObject->transform().position().z, -10);
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraRange, ::testing::ValuesIn(kRanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CameraPan, FollowsTheOffsetFromTouchDownNotThePath) {
    CameraRoom room;
    room.build();  // range -3.9 .. 3.9
    auto* cc = room.controller<CameraController>([](CameraController&) {});
    room.down({960, 540});
    EXPECT_TRUE(cc->panning());
    room.move({660, 540});  // 3 units left
    EXPECT_NEAR(room.camX(), 3, 1e-4f);
    room.move({260, 540});  // 7 units: past the edge
    EXPECT_NEAR(room.camX(), 3.9f, 1e-4f);
    room.move({500, 540});  // 4.6 units: still beyond the range
    EXPECT_NEAR(room.camX(), 3.9f, 1e-4f);
    room.move({760, 540});  // back within it
    EXPECT_NEAR(room.camX(), 2, 1e-4f);
    room.up({760, 540});
    EXPECT_FALSE(cc->panning());
    room.move({960, 540});
    EXPECT_NEAR(room.camX(), 2, 1e-4f) << "a pointer that is up pans nothing";

    // A new pan starts from where the view is now.
    room.down({960, 540});
    room.move({1160, 540});
    EXPECT_NEAR(room.camX(), 0, 1e-4f);
}

TEST(CameraPan, LockFreezesTheViewAndRefusesNewPans) {
    CameraRoom room;
    room.build();
    room.controller<CameraController>([](CameraController&) {});

    CameraController::stop = true;
    room.down({960, 540});
    room.move({660, 540});
    EXPECT_EQ(room.camX(), 0) << "no pan starts while locked";
    room.up({660, 540});

    CameraController::stop = false;
    room.down({960, 540});
    room.move({860, 540});
    EXPECT_NEAR(room.camX(), 1, 1e-4f);
    CameraController::stop = true;
    room.move({660, 540});
    EXPECT_NEAR(room.camX(), 1, 1e-4f) << "frozen in place";
    CameraController::stop = false;
    room.move({760, 540});
    EXPECT_NEAR(room.camX(), 2, 1e-4f) << "the held pan goes on from its starting point";
}

TEST(CameraPan, DraggedItemHoldsTheViewStill) {
    CameraRoom room;
    room.build();
    room.controller<CameraController>([](CameraController&) {});
    stage::SceneObject* cup = room.rt.scenes().createObject("Cup");
    cup->addComponent<stage::SpriteRenderer>()->sprite = box(1, 1);
    cup->addComponent<stage::BoxCollider2D>();
    cup->addComponent<SortOrderScript>();
    cup->addComponent<Interactable>();
    room.frame();

    room.down({960, 540});  // on the cup at the origin
    room.move({660, 540});
    room.move({560, 540});
    EXPECT_EQ(room.camX(), 0);
    EXPECT_NEAR(cup->transform().position().x, -4, 1e-3f) << "the finger moves the cup instead";
    room.up({560, 540});
    room.frame(2);  // the drop releases the lock
    EXPECT_FALSE(CameraController::stop);
    room.down({960, 100});
    room.move({860, 100});
    EXPECT_NEAR(room.camX(), 1, 1e-4f);
}

TEST(CameraPan, PressOnTheUiStartsNoPan) {
    CameraRoom room;
    room.build();
    room.controller<CameraController>([](CameraController&) {});
    stage::SceneObject* canvas = room.rt.scenes().createObject("Canvas");
    canvas->addComponent<stage::Canvas>();
    stage::SceneObject* b = room.rt.scenes().createObject("Settings", &canvas->transform());
    auto* rect = b->addComponent<stage::UiRect>();
    rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
    rect->pivot = {0.5f, 0.5f};
    rect->sizeDelta = {200, 200};
    b->addComponent<stage::UiImage>();
    b->addComponent<stage::Button>();
    room.frame();

    room.down({960, 540});  // on the button
    room.move({560, 540});
    EXPECT_EQ(room.camX(), 0);
    room.up({560, 540});
    room.down({300, 540});  // beside it
    room.move({200, 540});
    EXPECT_NEAR(room.camX(), 1, 1e-4f);
}

TEST(CameraPan, SwitchedOffControllerDoesNotPan) {
    CameraRoom room;
    room.build();
    auto* cc = room.controller<CameraController>([](CameraController&) {});
    cc->setEnabled(false);
    room.down({960, 540});
    room.move({660, 540});
    EXPECT_EQ(room.camX(), 0);
}

struct MissingCase {
    const char* name;
    bool mainCamera;
    bool background;
    const char* told;
};

const MissingCase kMissing[] = {
    {"NoMainCamera", false, true, "CameraController: the scene has no main camera, the view does not pan"},
    {"NoBackground", true, false,
     "CameraController: no background with a sprite renderer (MainScript.bgTransform), the view does not pan"},
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class CameraMissing : public ::testing::TestWithParam<MissingCase> {};

TEST_P(CameraMissing, SaysSoOnceAndLeavesTheViewAlone) {
    const MissingCase& c = GetParam();
    CameraRoom room;
    room.build({}, c.mainCamera, c.background);
    room.controller<CameraController>([](CameraController&) {});
    for (int i = 0; i < 2; ++i) {
        room.down({960, 540});
        room.move({660, 540});
        room.up({660, 540});
    }
    EXPECT_EQ(room.camX(), 0);
    EXPECT_EQ(room.logCount(c.told), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraMissing, ::testing::ValuesIn(kMissing),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CameraPan, InstanceReadsNoneOnceItsObjectIsGone) {
    CameraRoom room;
    room.build();
    auto* cc = room.controller<CameraController>([](CameraController&) {});
    EXPECT_EQ(CameraController::instance.get(), cc);
    room.rt.scenes().destroy(room.cameraObject);
    room.frame();
    EXPECT_EQ(CameraController::instance.get(), nullptr);
}

} // namespace

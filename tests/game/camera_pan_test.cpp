// Panning the view with CameraController: the range from the background's edges, the scene
// following the finger's offset from where it touched down, and the lock that the item mover
// and the tap activities hold while they own the finger.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/physics/box_collider.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "game/core/SortOrderScript.h"
#include "game/interactables/Interactable.h"
#include "tests/game/room.h"

using namespace game_test;

namespace {

constexpr float kDt = 0.05f;

// The horizontal pan on the room's camera, started.
CameraController* panner(Room& room) {
    auto* c = room.addBuilt<CameraController>(*room.cameraObject, [](CameraController&) {});
    room.frames(1);
    return c;
}

float camX(Room& room) { return room.cameraObject->transform().position().x; }

// The window is resized (on a phone: rotated) to `pixels`, as the platform does it; then a
// frame runs.
void resize(Room& room, stage::Vec2 pixels) {
    SDL_SetWindowSize(room.rt.system<stage::Renderer>()->backend().window(), int(pixels.x), int(pixels.y));
    room.frames(1);
    ASSERT_EQ(stage::screenSize(room.rt), pixels);
}
float camY(Room& room) { return room.cameraObject->transform().position().y; }

struct RangeCase {
    const char* name;
    Background bg;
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
    Room room(kDt);
    room.buildCore({c.bg});
    auto* cc = panner(room);
    EXPECT_NEAR(cc->minimum_CameraX, c.minX, 1e-4f);
    EXPECT_NEAR(cc->maximum_CameraX, c.maxX, 1e-4f);

    // A long slide either way stops the view at the edge.
    const float startY = camY(room);
    room.downPixels({960, 540});
    room.movePixels({0, 300});  // the finger goes 9.6 to the left: the view goes right
    EXPECT_NEAR(camX(room), c.maxX, 1e-4f);
    room.movePixels({1920, 700});
    EXPECT_NEAR(camX(room), c.minX, 1e-4f);
    EXPECT_EQ(camY(room), startY) << "a one-axis pan keeps y";
    EXPECT_EQ(room.cameraObject->transform().position().z, -10);
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraRange, ::testing::ValuesIn(kRanges),
                         [](const auto& test) { return std::string(test.param.name); });

// The range follows the screen: after every resize (16:9 to 4:3, to a tall phone and back)
// a pan reaches both edges of the background and no further, and a view the new range no
// longer allows is brought back to its edge at once, so no blank strip shows.
TEST(CameraPan, RangeFollowsEveryScreenSize) {
    Room room(kDt);
    room.buildCore();  // 27 x 10.8
    auto* cc = panner(room);
    struct Step { stage::Vec2 screen; float maxX; };  // maxX = 13.5 - 5.4 * width / height
    const Step steps[] = {{{1600, 1200}, 6.3f}, {{1080, 2400}, 11.07f}, {{1920, 1080}, 3.9f}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(int(step.screen.x)) + " x " + std::to_string(int(step.screen.y)));
        const bool wasAtRightEdge = camX(room) > step.maxX;
        resize(room, step.screen);
        EXPECT_NEAR(cc->minimum_CameraX, -step.maxX, 1e-3f);
        EXPECT_NEAR(cc->maximum_CameraX, step.maxX, 1e-3f);
        if (wasAtRightEdge) {
            EXPECT_NEAR(camX(room), step.maxX, 1e-3f) << "brought back inside the new range";
        }
        const stage::Vec2 centre = step.screen * 0.5f;
        room.downPixels(centre);
        room.movePixels({centre.x - 20 * step.screen.y, centre.y});  // far to the left: the view goes right
        EXPECT_NEAR(camX(room), step.maxX, 1e-3f);
        room.movePixels({centre.x + 20 * step.screen.y, centre.y});
        EXPECT_NEAR(camX(room), -step.maxX, 1e-3f);
        room.movePixels({centre.x - 20 * step.screen.y, centre.y});
        room.upPixels({centre.x - 20 * step.screen.y, centre.y});  // left at the right edge
    }
}

// The screen-space UI is laid out again for the new size: a button kept in the bottom-right
// corner stays in that corner at every size.
TEST(CameraPan, ScreenCanvasesFollowTheScreenSize) {
    Room room(kDt);
    room.buildCore();
    stage::SceneObject* canvas = room.object("Canvas");
    canvas->addComponent<stage::Canvas>();
    canvas->addComponent<stage::UiRect>();
    stage::SceneObject* button = room.object("Corner", &canvas->transform());
    auto* rect = button->addComponent<stage::UiRect>();
    rect->anchorMin = rect->anchorMax = rect->pivot = {1, 0};
    rect->sizeDelta = {200, 100};
    button->addComponent<stage::UiImage>();
    for (stage::Vec2 screen : {stage::Vec2{1600, 1200}, {1080, 2400}, {1920, 1080}}) {
        resize(room, screen);
        const stage::ScreenRect r = rect->screenRect();
        EXPECT_NEAR(r.x + r.w, screen.x, 0.5f);
        EXPECT_NEAR(r.y + r.h, screen.y, 0.5f);
    }
}

TEST(CameraPan, FollowsTheOffsetFromTouchDownNotThePath) {
    Room room(kDt);
    room.buildCore();  // range -3.9 .. 3.9
    auto* cc = panner(room);
    room.downPixels({960, 540});
    EXPECT_TRUE(cc->panning());
    room.movePixels({660, 540});  // 3 units left
    EXPECT_NEAR(camX(room), 3, 1e-4f);
    room.movePixels({260, 540});  // 7 units: past the edge
    EXPECT_NEAR(camX(room), 3.9f, 1e-4f);
    room.movePixels({500, 540});  // 4.6 units: still beyond the range
    EXPECT_NEAR(camX(room), 3.9f, 1e-4f);
    room.movePixels({760, 540});  // back within it
    EXPECT_NEAR(camX(room), 2, 1e-4f);
    room.upPixels({760, 540});
    EXPECT_FALSE(cc->panning());
    room.movePixels({960, 540});
    EXPECT_NEAR(camX(room), 2, 1e-4f) << "a pointer that is up pans nothing";

    // A new pan starts from where the view is now.
    room.downPixels({960, 540});
    room.movePixels({1160, 540});
    EXPECT_NEAR(camX(room), 0, 1e-4f);
}

TEST(CameraPan, LockFreezesTheViewAndRefusesNewPans) {
    Room room(kDt);
    room.buildCore();
    panner(room);

    CameraController::stop = true;
    room.downPixels({960, 540});
    room.movePixels({660, 540});
    EXPECT_EQ(camX(room), 0) << "no pan starts while locked";
    room.upPixels({660, 540});

    CameraController::stop = false;
    room.downPixels({960, 540});
    room.movePixels({860, 540});
    EXPECT_NEAR(camX(room), 1, 1e-4f);
    CameraController::stop = true;
    room.movePixels({660, 540});
    EXPECT_NEAR(camX(room), 1, 1e-4f) << "frozen in place";
    CameraController::stop = false;
    room.movePixels({760, 540});
    EXPECT_NEAR(camX(room), 2, 1e-4f) << "the held pan goes on from its starting point";
}

// A tap activity takes the lock at its start and frees it at its end; a room left in between
// (its clip cut short by the scene change) must not leave the next room's view locked.
TEST(CameraPan, ALockLeftSetGoesWithTheRoom) {
    Room room(kDt);
    room.buildCore();
    panner(room);
    CameraController::stop = true;
    room.rt.scenes().destroy(room.cameraObject);
    room.frames();
    EXPECT_FALSE(CameraController::stop);
}

TEST(CameraPan, DraggedItemHoldsTheViewStill) {
    Room room(kDt);
    room.buildCore();
    panner(room);
    stage::SceneObject* cup = room.rt.scenes().createObject("Cup");
    cup->addComponent<stage::SpriteRenderer>()->sprite = room.box(1, 1);
    cup->addComponent<stage::BoxCollider2D>();
    cup->addComponent<SortOrderScript>();
    cup->addComponent<Interactable>();
    room.frames();

    room.downPixels({960, 540});  // on the cup at the origin
    room.movePixels({660, 540});
    room.movePixels({560, 540});
    EXPECT_EQ(camX(room), 0);
    EXPECT_NEAR(cup->transform().position().x, -4, 1e-3f) << "the finger moves the cup instead";
    room.upPixels({560, 540});
    room.frames(2);  // the drop releases the lock
    EXPECT_FALSE(CameraController::stop);
    room.downPixels({960, 100});
    room.movePixels({860, 100});
    EXPECT_NEAR(camX(room), 1, 1e-4f);
}

TEST(CameraPan, PressOnTheUiStartsNoPan) {
    Room room(kDt);
    room.buildCore();
    panner(room);
    stage::SceneObject* canvas = room.rt.scenes().createObject("Canvas");
    canvas->addComponent<stage::Canvas>();
    stage::SceneObject* b = room.rt.scenes().createObject("Settings", &canvas->transform());
    auto* rect = b->addComponent<stage::UiRect>();
    rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
    rect->pivot = {0.5f, 0.5f};
    rect->sizeDelta = {200, 200};
    b->addComponent<stage::UiImage>();
    b->addComponent<stage::Button>();
    room.frames();

    room.downPixels({960, 540});  // on the button
    room.movePixels({560, 540});
    EXPECT_EQ(camX(room), 0);
    room.upPixels({560, 540});
    room.downPixels({300, 540});  // beside it
    room.movePixels({200, 540});
    EXPECT_NEAR(camX(room), 1, 1e-4f);
}

TEST(CameraPan, SwitchedOffControllerDoesNotPan) {
    Room room(kDt);
    room.buildCore();
    auto* cc = panner(room);
    cc->setEnabled(false);
    room.downPixels({960, 540});
    room.movePixels({660, 540});
    EXPECT_EQ(camX(room), 0);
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
    Room room(kDt);
    room.buildCore({.background = {}, .withBackground = c.background, .mainCamera = c.mainCamera});
    panner(room);
    for (int i = 0; i < 2; ++i) {
        room.downPixels({960, 540});
        room.movePixels({660, 540});
        room.upPixels({660, 540});
    }
    EXPECT_EQ(camX(room), 0);
    EXPECT_EQ(room.logCount(c.told), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraMissing, ::testing::ValuesIn(kMissing),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(CameraPan, InstanceReadsNoneOnceItsObjectIsGone) {
    Room room(kDt);
    room.buildCore();
    auto* cc = panner(room);
    EXPECT_EQ(CameraController::instance.get(), cc);
    room.rt.scenes().destroy(room.cameraObject);
    room.frames();
    EXPECT_EQ(CameraController::instance.get(), nullptr);
}

} // namespace

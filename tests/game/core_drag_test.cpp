#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/physics/box_collider.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/tween/color_tweens.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/TapActivities.h"
#include "game/interactables/AttacherObjects.h"
#include "game/interactables/PlacingObjectData.h"
#include "tests/game/room.h"

using game_test::Room;

namespace {

// Frames of 0.01 s.
constexpr float kDt = 0.01f;

// An item whose drop only records when it ran and in which order relative to EndAction.
struct RecordingItem : Interactable {
    std::vector<std::string>* calls = nullptr;
    double droppedAt = -1;
    stage::Vec3 droppedWhere{};
    void InteractedWith() override {
        droppedAt = runtime().clock.time;
        droppedWhere = transform().position();
        if (calls) calls->push_back("InteractedWith");
    }
};

// A tap activity that locks the camera while its touch lasts, as the real ones do.
struct CameraLockingTap : stage::Behaviour {
    void StartActivity() { CameraController::stop = true; }
    void StopActivity() {}
};

// The window loses the focus (on a phone: the app goes to the background): SDL's event, as
// the platform sends it, handled at the next frame.
void loseFocus(Room& room) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    room.input().queueSdlEvent(e);
    room.frames();
}

constexpr float kEps = 1e-4f;

} // namespace

// The dragged item follows the finger (keeping the grip offset), never leaves half the
// background's height (here 3) around the camera's centre, and is scaled by its height:
// 0.4 at y >= 0, 1.0 at y <= -2, linear in between.
TEST(Drag, ClampAndScale) {
    struct Case { float cameraY, fingerY; float expectY, expectScale; };
    const Case cases[] = {
        {0, 0.5f, 0.75f, 0.4f},    // the grip is 0.25 above the item's centre
        {0, -0.75f, -0.5f, 0.55f},
        {0, -1.25f, -1.0f, 0.7f},
        {0, -2.75f, -2.5f, 1.0f},
        {0, 2.9f, 3.0f, 0.4f},     // clamped at the camera's y + 3
        {0, -2.9f, -2.65f, 1.0f},
        {0, -3.3f, -3.0f, 1.0f},   // clamped at the camera's y - 3
        {1.0f, -2.5f, -2.0f, 1.0f},  // the clamp follows the camera: [-2, 4]
        {1.0f, 3.9f, 4.0f, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("camera y " + std::to_string(c.cameraY) + ", finger y " + std::to_string(c.fingerY));
        Room room(kDt);
        room.buildCore({{27, 6.0f}});
        auto* item = room.draggable("cup", {2, 0});
        room.down({2.1f, -0.25f});
        ASSERT_EQ(ItemMover::selectedItem.get(), &item->object());
        room.camera->transform().setPosition({0, c.cameraY, 0});
        room.move({4.1f, c.fingerY});
        const stage::Vec3 p = item->transform().position();
        EXPECT_NEAR(p.x, 4.0f, kEps) << "no horizontal limit, the grip offset kept";
        EXPECT_NEAR(p.y, c.expectY, kEps);
        const stage::Vec3 s = item->transform().localScale();
        EXPECT_NEAR(s.x, c.expectScale, kEps);
        EXPECT_NEAR(s.y, c.expectScale, kEps);
        EXPECT_NEAR(s.z, c.expectScale, kEps);
    }
}

TEST(Drag, ScalingRuleFollowsItsFields) {
    Room room(kDt);
    room.buildCore();
    room.mover->BottomYLimit = -4;
    room.mover->minScaling = 0.5f;
    room.mover->maxScaling = 1.5f;
    stage::SceneObject* o = room.rt.scenes().createObject("probe");
    for (auto [y, s] : {std::pair{1.f, 0.5f}, {-1.f, 0.75f}, {-4.f, 1.5f}, {-9.f, 1.5f}}) {
        o->transform().setPosition({0, y, 0});
        room.mover->ChangeMyScaleAccordingToWorld(o->transform());
        EXPECT_NEAR(o->transform().localScale().x, s, kEps) << "y " << y;
    }
}

// What a lift does that a player sees: the item leaves its parent keeping its place, stops
// the tweens of its transform (not those of its colour), takes its original rotation, goes onto "Drag_Layer" (active sprites only), its
// own placing areas stop catching, and both locks are set.
TEST(Drag, LiftingAnItem) {
    Room room(kDt);
    room.buildCore();
    stage::SceneObject* shelf = room.rt.scenes().createObject("Shelf");
    shelf->transform().setPosition({1, 1, 0});
    shelf->transform().setLocalScale({2, 2, 1});
    auto* item = room.draggable("Tray", {1.5f, 1.5f}, 4);
    item->transform().setParent(&shelf->transform(), true);
    stage::SceneObject* hiddenPart = room.rt.scenes().createObject("hidden", &item->transform());
    auto* hiddenSprite = hiddenPart->addComponent<stage::SpriteRenderer>();
    hiddenPart->setActive(false);
    stage::SceneObject* area = room.rt.scenes().createObject("TrayArea", &item->transform());
    auto* areaCollider = area->addComponent<stage::BoxCollider2D>();
    areaCollider->setTrigger(true);
    area->addComponent<PlacingObjectData>();
    room.frames();
    item->transform().setLocalRotation(30);  // turned after start: its originalRotation is 0

    const stage::Vec3 before = item->transform().position();
    stage::TweenHandle flight = stage::moveTo(item->object(), {5, 5, 0}, 1.0f);
    stage::TweenHandle fade = stage::fadeTo(*item->object().getComponent<stage::SpriteRenderer>(), 0.5f, 1.0f);
    room.down({1.5f, 1.5f});
    EXPECT_FALSE(flight.isActive()) << "a lift stops the item's tweens";
    EXPECT_TRUE(fade.isActive()) << "only the tweens of its transform";

    ASSERT_EQ(ItemMover::selectedItem.get(), &item->object());
    EXPECT_EQ(item->transform().parent(), nullptr);
    EXPECT_NEAR(item->transform().position().x, before.x, kEps);
    EXPECT_NEAR(item->transform().position().y, before.y, kEps);
    EXPECT_NEAR(item->transform().rotation(), 0, kEps);
    EXPECT_EQ(ItemMover::previousPosition, item->transform().position());
    EXPECT_EQ(item->object().getComponent<stage::SpriteRenderer>()->sortingLayerName, "Drag_Layer");
    EXPECT_EQ(hiddenSprite->sortingLayerName, "Default");
    EXPECT_FALSE(areaCollider->enabled());
    EXPECT_TRUE(CameraController::stop);
    EXPECT_TRUE(room.mover->stop);

    room.up({1.5f, 1.5f});
    room.seconds(0.1f);
    EXPECT_TRUE(areaCollider->enabled()) << "the item's own areas catch again after the drop";
    EXPECT_FALSE(CameraController::stop);
    EXPECT_FALSE(room.mover->stop);
}

// X: 0.05 s of game time after the release the item gets EndAction, then InteractedWith;
// until then the locks hold and a new touch is ignored.
TEST(Drag, DropRunsFiftyMillisecondsAfterRelease) {
    Room room(kDt);
    room.buildCore();
    std::vector<std::string> calls;
    auto* item = room.draggable<RecordingItem>("ball", {0, 0});
    item->calls = &calls;
    auto onEnded = item->subscribeOnTouchEnded([&] { calls.push_back("EndAction"); });
    auto* other = room.draggable("other", {3, 0});

    room.down({0, 0});
    room.move({0.5f, -0.5f});
    room.up({0.5f, -0.5f});
    const double releasedAt = room.rt.clock.time;
    room.down({3, 0});  // within the 0.05 s: ignored
    EXPECT_EQ(ItemMover::selectedItem.get(), &item->object());
    room.seconds(0.02f);
    EXPECT_LT(item->droppedAt, 0) << "not dropped before 0.05 s";
    EXPECT_TRUE(CameraController::stop);
    room.seconds(0.04f);
    ASSERT_GE(item->droppedAt, 0);
    EXPECT_GE(item->droppedAt - releasedAt, ItemMover::kDropDelay - 1e-6);
    EXPECT_LT(item->droppedAt - releasedAt, ItemMover::kDropDelay + kDt + 1e-6);
    EXPECT_EQ(calls, (std::vector<std::string>{"EndAction", "InteractedWith"}));
    EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
    EXPECT_FALSE(CameraController::stop);
    EXPECT_FALSE(room.mover->stop);
    room.up({3, 0});
    room.down({3, 0});
    EXPECT_EQ(ItemMover::selectedItem.get(), &other->object()) << "a touch after the drop lifts again";
}

// Quick touches one after another: a touch that ends during an earlier drop's 0.05 s, or a
// tap whose drop step is still pending, never drops the item that a newer touch has taken,
// nor frees the camera while that item is carried.
TEST(Drag, PendingDropOfAnEarlierTouchLeavesANewDragAlone) {
    for (bool earlierWasADrag : {true, false}) {
        Room room(kDt);
        room.buildCore();
        room.draggable("teddy", {0, 0});
        auto* wand = room.draggable<RecordingItem>("wand", {3, 0});
        if (earlierWasADrag) {
            room.down({0, 0});
            room.up({0.5f, 0});
            room.down({1, 1});  // during the teddy's 0.05 s: ignored, but it ends too
            room.seconds(0.03f);
            room.up({1, 1});    // its own drop step is now pending
        } else {
            room.down({-4, 2});  // a touch on the empty room
            room.up({-4, 2});
        }
        room.seconds(0.03f);
        room.down({3, 0});  // the wand is taken while that drop step is still pending
        ASSERT_EQ(ItemMover::selectedItem.get(), &wand->object()) << earlierWasADrag;
        room.move({3.5f, -0.5f});
        room.seconds(0.1f);
        EXPECT_EQ(ItemMover::selectedItem.get(), &wand->object()) << "still in the finger";
        EXPECT_LT(wand->droppedAt, 0) << "not dropped while carried";
        EXPECT_TRUE(CameraController::stop) << "the camera stays locked while the wand is carried";
        room.up({3.5f, -0.5f});
        room.seconds(0.1f);
        EXPECT_GE(wand->droppedAt, 0) << "dropped after its own release";
        EXPECT_FALSE(CameraController::stop);
    }
}

// A touch that begins within the 0.05 s after a release is ignored, and so are its moves: the
// released item stays where it was let go and is dropped there, and the new finger moves
// nothing, before the drop or after it.
TEST(Drag, TouchWhoseBeginWasIgnoredMovesNothing) {
    Room room(kDt);
    room.buildCore();
    auto* ball = room.draggable<RecordingItem>("ball", {0, 0});
    room.draggable("other", {3, 0});
    room.down({0, 0});
    room.move({0.5f, -0.5f});
    room.up({0.5f, -0.5f});
    const stage::Vec3 letGo = ball->transform().position();
    room.down({3, 0});  // a quick second grab: ignored
    room.move({4, -1});
    EXPECT_TRUE(game_test::near(ball->transform().position(), letGo)) << "moved by the new finger";
    room.seconds(0.1f);
    ASSERT_GE(ball->droppedAt, 0);
    EXPECT_TRUE(game_test::near(ball->droppedWhere, letGo));
    room.move({5, -1.5f});
    EXPECT_TRUE(game_test::near(ball->transform().position(), letGo));
    EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
    room.up({5, -1.5f});
    room.seconds(0.1f);
    room.down({3, 0});
    EXPECT_EQ(ItemMover::selectedItem.get(), &room.obj("other")) << "the next touch lifts again";
}

// A touch the system takes away mid-drag (the window loses the focus, the app is paused)
// ends as a release where the finger last was: 0.05 s later the item is dropped there, its
// sparkles and looping sound stop, the locks clear, and the next touch does not move it.
TEST(Drag, CancelledTouchReleasesTheItemWhereTheFingerWas) {
    Room room(kDt);
    room.buildCore();
    auto* item = room.draggable<RecordingItem>("wand", {0, 0});
    item->hasParticle = true;
    item->loopingSound = game_test::soundClip("sparkle", 0.5);
    auto* particles = room.object("sparkles", &item->transform())->addComponent<stage::ParticleSystem>();
    particles->playOnAwake = false;
    room.down({0, 0});
    room.move({2, -1});
    const stage::Vec3 fingerWasAt = item->transform().position();
    ASSERT_TRUE(particles->isPlaying());
    loseFocus(room);
    room.seconds(0.1f);
    ASSERT_GE(item->droppedAt, 0) << "the lost touch ends the drag";
    EXPECT_TRUE(game_test::near(item->droppedWhere, fingerWasAt));
    EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
    EXPECT_FALSE(particles->isEmitting());
    EXPECT_FALSE(room.sound->loopSource->isPlaying());
    EXPECT_FALSE(CameraController::stop);
    EXPECT_FALSE(room.mover->stop);
    room.down({-4, 2});
    room.move({-3, 1});
    EXPECT_TRUE(game_test::near(item->transform().position(), fingerWasAt)) << "the next touch moved it";
}

// The release step of a tap still pending when a newer touch begins frees the camera unless
// that newer touch carries an item: a tap activity's lock does not outlast a quick touch on
// the empty room, whether that touch is held on or taken away by the system.
TEST(Drag, PendingReleaseOfATapFreesTheCameraUnlessANewerTouchCarries) {
    TapActivities::Table table;
    table.add<CameraLockingTap>("StateChangerObject");
    TapActivities::ScopedTable scoped(table);
    for (bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "the newer touch is cancelled" : "the newer touch is held");
        Room room(kDt);
        room.buildCore();
        room.pickable("lamp", {0, 0}, 1)->addComponent<CameraLockingTap>();
        room.down({0, 0});
        ASSERT_TRUE(CameraController::stop) << "the tap locks the camera";
        room.up({0, 0});
        room.seconds(0.02f);
        room.down({-4, 2});  // within the tap's 0.05 s, on the empty room
        if (cancelled) loseFocus(room);
        room.seconds(0.1f);
        EXPECT_FALSE(CameraController::stop);
        EXPECT_FALSE(room.mover->stop);
    }
}

// X waits in game time: at time scale 0 nothing is dropped.
TEST(Drag, DropWaitsInGameTime) {
    Room room(kDt);
    room.buildCore();
    auto* item = room.draggable<RecordingItem>("ball", {0, 0});
    room.down({0, 0});
    room.up({0, 0});
    room.rt.clock.timeScale = 0;
    room.seconds(0.5f);
    EXPECT_LT(item->droppedAt, 0);
    room.rt.clock.timeScale = 1;
    room.seconds(0.06f);
    EXPECT_GE(item->droppedAt, 0);
}

// Another behaviour clearing the selection within the 0.05 s: no drop, the locks still clear.
TEST(Drag, SelectionTakenMeanwhileSkipsTheDrop) {
    Room room(kDt);
    room.buildCore();
    auto* item = room.draggable<RecordingItem>("hat", {0, 0});
    room.down({0, 0});
    room.up({0, 0});
    ItemMover::selectedItem.reset();
    room.seconds(0.1f);
    EXPECT_LT(item->droppedAt, 0);
    EXPECT_FALSE(CameraController::stop);
    EXPECT_FALSE(room.mover->stop);
}

TEST(Drag, ItemThatMayNotBeDraggedStays) {
    Room room(kDt);
    room.buildCore();
    auto* item = room.draggable("stuck", {0, 0});
    item->isAllowToDrag = false;
    room.down({0, 0});
    room.move({1, -1});
    EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
    EXPECT_NEAR(item->transform().position().x, 0, kEps);
    EXPECT_FALSE(CameraController::stop);
}

// A dragged thread-attached item stays inside its rectangle at z 0, and its thread's line
// is lifted into the drag layer with it.
TEST(Drag, AttachedItemKeepsToItsRectangle) {
    struct Case { stage::Vec2 finger; stage::Vec2 expect; };
    const Case cases[] = {
        {{0.5f, -1.0f}, {0.5f, -1.0f}},
        {{3.0f, 1.0f}, {1.0f, 0.0f}},
        {{-4.0f, -2.5f}, {-1.0f, -2.0f}},
    };
    for (const Case& c : cases) {
        Room room(kDt);
        room.buildCore();
        auto* toy = room.draggable<AttacherObjects>("kite", {0, -1});
        toy->minX = -1;
        toy->maxX = 1;
        toy->minY = -2;
        toy->maxY = 0;
        stage::SceneObject* line = room.rt.scenes().createObject("Thread");
        auto* lr = line->addComponent<stage::LineRenderer>();
        room.frames();
        toy->thread = line;
        toy->transform().setPosition({0, -1, 2});
        room.down({0, -1});
        ASSERT_EQ(ItemMover::selectedItem.get(), &toy->object());
        EXPECT_EQ(lr->sortingLayerName, "Drag_Layer");
        room.move(c.finger);
        const stage::Vec3 p = toy->transform().position();
        EXPECT_NEAR(p.x, c.expect.x, kEps);
        EXPECT_NEAR(p.y, c.expect.y, kEps);
        EXPECT_EQ(p.z, 0);
    }
}

namespace {
std::shared_ptr<stage::AnimationClip> animClip(const char* name) {
    auto c = std::make_shared<stage::AnimationClip>();
    c->name = name;
    c->path = std::string("anim/") + name + ".json";
    return c;
}
} // namespace

// A lift replays the first clip of the item's animator (while isAllowToChangeAnimation) and
// returns the area it was last dropped into to its first clip: that area's Interactable may
// change animation again and the item forgets the area. An area without an animator is kept.
TEST(Drag, LiftResetsAnimationsOfItemAndLastArea) {
    for (bool areaAnimated : {true, false}) {
        SCOPED_TRACE(areaAnimated ? "area with animator" : "area without animator");
        Room room(kDt);
        room.buildCore();
        auto* item = room.draggable("cup", {0, 0});
        auto* itemAnim = item->object().addComponent<stage::Animator>();
        itemAnim->playOnEnable = false;
        itemAnim->clips = {animClip("CupIdle"), animClip("CupWobble")};
        stage::SceneObject* area = room.rt.scenes().createObject("Plate");
        area->transform().setPosition({5, 0, 0});
        area->addComponent<PlacingObjectData>();
        auto* areaItem = area->addComponent<Interactable>();
        stage::Animator* areaAnim = nullptr;
        if (areaAnimated) {
            areaAnim = area->addComponent<stage::Animator>();
            areaAnim->playOnEnable = false;
            areaAnim->clips = {animClip("PlateRest"), animClip("PlateShine")};
            areaAnim->Play("PlateShine");
        }
        room.frames();
        areaItem->isAllowToChangeAnimation = false;
        item->lastInteractedWithObject = area;
        itemAnim->Play("CupWobble");

        room.down({0, 0});
        EXPECT_EQ(itemAnim->currentState(), "CupIdle");
        if (areaAnimated) {
            EXPECT_EQ(areaAnim->currentState(), "PlateRest");
            EXPECT_TRUE(areaItem->isAllowToChangeAnimation);
            EXPECT_EQ(item->lastInteractedWithObject.get(), nullptr);
        } else {
            EXPECT_FALSE(areaItem->isAllowToChangeAnimation);
            EXPECT_EQ(item->lastInteractedWithObject.get(), area);
        }
    }
}

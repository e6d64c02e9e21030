// The clock, the juice box, the toys that play one animation, the ball and the wheel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "game/activities/BallMiniGame.h"
#include "game/activities/ClockScript.h"
#include "game/activities/JuiceHandler.h"
#include "game/activities/SingleAnimationScript.h"
#include "game/activities/Stop_wheel.h"
#include "game/activities/wheel_rotator.h"
#include "game/interactables/IsGlassCheck.h"
#include "tests/game/activities_support.h"

using activities_test::clip;
using activities_test::tap;
using activities_test::timesPlayed;
using Room = activities_test::TapRoom;

namespace {
// The turn from `from` to `to` in degrees, clockwise positive, within one turn.
float clockwise(float from, float to) { return std::remainder(from - to, 360.f); }
} // namespace

// Minute hand at 6 degrees per second, fast at 360: a second turns the minute hand 6 degrees
// clockwise and the hour hand 0.5; after a tap 360 and 30; a second tap gives the normal
// speed back. The tick follows the speed.
TEST(Clock, TapTogglesTheSpeed) {
    Room room;
    room.sound->buttonClick = clip("click");
    stage::SceneObject* face = room.pickable("Clock", {0, 0}, 2);
    auto* minute = room.rt.scenes().createObject("Minute", &face->transform());
    auto* hour = room.rt.scenes().createObject("Hour", &face->transform());
    minute->transform().setRotation(90);
    face->addComponent<stage::AudioSource>()->playOnAwake = false;
    auto* clock = face->addComponent<ClockScript>();
    clock->minuteHand = minute;
    clock->hourHand = hour;
    clock->minuteHandSpeed = 6;
    clock->increaseSpeed = 360;
    clock->tickSound_ = clip("tick", 1);
    clock->fastTickSound_ = clip("tick_fast", 1);

    // Each frame shows the angles of the frame before, so a change of speed shows one frame
    // late: the tolerance is one frame at the faster speed involved.
    struct Step { bool tapFirst; float minuteTurn, hourTurn; const char* tick; float fastest; };
    const Step steps[] = {{false, 6, 0.5f, "tick", 6}, {true, 360, 30, "tick_fast", 360}, {true, 6, 0.5f, "tick", 360}};
    room.frame();
    for (const Step& s : steps) {
        if (s.tapFirst) clock->StartActivity();
        const float m0 = minute->transform().rotation(), h0 = hour->transform().rotation();
        room.run(0.5f);  // a half turn at most, so the angle difference is unambiguous
        const float frame = s.fastest * Room::kDt + 0.01f;
        EXPECT_NEAR(clockwise(m0, minute->transform().rotation()), s.minuteTurn / 2, frame);
        EXPECT_NEAR(clockwise(h0, hour->transform().rotation()), s.hourTurn / 2, frame / 12);
        EXPECT_EQ(face->getComponent<stage::AudioSource>()->clip->name, s.tick);
    }
    EXPECT_EQ(timesPlayed(room, "click"), 2);
}

namespace {

// A juice box at (0, 0) pouring into the glass on the mat at (3, 0).
struct Kitchen {
    Room room;
    JuiceHandler* juice = nullptr;
    stage::SceneObject* box = nullptr;
    stage::SceneObject* otherBox = nullptr;
    stage::SceneObject* mat = nullptr;
    stage::SceneObject* spot = nullptr;
    stage::ParticleSystem* stream = nullptr;

    Kitchen() {
        box = room.pickable("Juice", {0, 0}, 3);
        stream = room.built("Stream", [](stage::SceneObject& o) {
            o.addComponent<stage::ParticleSystem>()->playOnAwake = false;
        }, &box->transform())->getComponent<stage::ParticleSystem>();
        otherBox = room.pickable("Milk", {-2, 0}, 3);
        mat = room.rt.scenes().createObject("Mat");
        spot = room.rt.scenes().createObject("Spot", &mat->transform());
        juice = box->addComponent<JuiceHandler>();
        juice->juices = {box, otherBox};
        juice->placingObjectOfGlass = mat;
        juice->index = 0;
        juice->waterSound = clip("pour", 2);
        room.frame();
    }
    // A glass on the spot, with its liquid (child 0) at `level`.
    IsGlassCheck* glass(float level, bool full = false) {
        stage::SceneObject* g = room.built("Glass", [&](stage::SceneObject& o) {
            o.addComponent<Interactable>();
            o.addComponent<IsGlassCheck>()->isCheckGlass = full;
        }, &spot->transform());
        auto* drink = room.rt.scenes().createObject("Liquid", &g->transform())->addComponent<stage::SpriteRenderer>();
        drink->sprite = room.box(0.4f, 0.28f);
        drink->drawMode = stage::SpriteDrawMode::Sliced;
        drink->size = {0.4f, level};
        return g->getComponent<IsGlassCheck>();
    }
    float level(IsGlassCheck* g) {
        return g->object().transform().child(0)->object().getComponent<stage::SpriteRenderer>()->size.y;
    }
    bool boxesTappable() {
        return box->getComponent<stage::Collider2D>()->enabled() && otherBox->getComponent<stage::Collider2D>()->enabled();
    }
};

} // namespace

// An empty glass fills in 28 steps of 0.1 s from 0.5 s after the tap; meanwhile the boxes
// cannot be tapped, the glass cannot be dragged, the stream and the pouring loop run. Then
// the glass is full, draggable, and the boxes take taps again.
TEST(Juice, FillsTheEmptyGlass) {
    Kitchen k;
    IsGlassCheck* g = k.glass(0);
    tap(k.room, {0, 0});
    EXPECT_TRUE(k.juice->pouring());
    EXPECT_FALSE(k.boxesTappable());
    EXPECT_FALSE(g->object().getComponent<Interactable>()->isAllowToDrag);
    EXPECT_TRUE(k.stream->isEmitting());
    EXPECT_EQ(k.room.sound->loopSource->clip->name, "pour");
    k.room.run(0.5f + 2.65f);  // 0.5 s wait, then 26 steps
    EXPECT_NEAR(k.level(g), 0.26f, 0.011f);
    EXPECT_FALSE(g->isCheckGlass);
    k.room.run(0.3f);
    EXPECT_FLOAT_EQ(k.level(g), JuiceHandler::kFullHeight);
    EXPECT_TRUE(g->isCheckGlass);
    EXPECT_TRUE(g->object().getComponent<Interactable>()->isAllowToDrag);
    EXPECT_TRUE(k.boxesTappable());
    EXPECT_FALSE(k.stream->isEmitting());
    EXPECT_EQ(k.room.sound->loopSource->clip, nullptr);
}

// A step that would take the liquid past the full height sets it to exactly that height.
TEST(Juice, LastStepStopsAtFull) {
    Kitchen k;
    IsGlassCheck* g = k.glass(0.275f);
    tap(k.room, {0, 0});
    k.room.run(0.6f);
    EXPECT_FLOAT_EQ(k.level(g), JuiceHandler::kFullHeight);
    EXPECT_TRUE(g->isCheckGlass);
}

// Nothing to pour into: no glass on the mat, two things on it, or a full glass. Only the log
// line and the camera lock result.
TEST(Juice, RefusesWithoutOneEmptyGlass) {
    struct Case { const char* what; int glasses; bool full; };
    for (const Case& c : {Case{"no glass", 0, false}, Case{"two glasses", 2, false}, Case{"a full glass", 1, true}}) {
        SCOPED_TRACE(c.what);
        Kitchen k;
        for (int i = 0; i < c.glasses; ++i) k.glass(0, c.full);
        k.room.down({0, 0});
        EXPECT_TRUE(CameraController::stop);
        EXPECT_TRUE(k.room.rt.log.contains("Inside the Juice Boxes"));
        EXPECT_FALSE(k.juice->pouring());
        EXPECT_TRUE(k.boxesTappable());
        EXPECT_FALSE(k.stream->isEmitting());
        k.room.up({0, 0});
        k.room.run(1);
        EXPECT_EQ(timesPlayed(k.room, "pour"), 0);
    }
}

namespace {

std::shared_ptr<stage::AnimationClip> clipWithEvents(const std::string& name, float length,
                                                    std::vector<std::pair<float, std::string>> events) {
    auto c = std::make_shared<stage::AnimationClip>();
    c->name = name;
    c->path = "anims/" + name + ".json";
    c->length = length;
    for (auto& [time, op] : events) c->events.push_back({time, op, std::nullopt});
    return c;
}

} // namespace

// "HelliCopter": a tap plays its animation, the click and its own sound, takes no tap while
// it plays, and spins its fan (child 6) at 540 degrees per second with the animator on child 4
// enabled; EndAnimation stops the fan at once and gives the tap back. A copter missing those
// children plays the same show without them.
TEST(SingleAnimation, HelicopterSpinsItsFanUntilTheEnd) {
    for (int children : {7, 3}) {
        SCOPED_TRACE(std::to_string(children) + " children");
        Room room;
        room.sound->buttonClick = clip("click");
        stage::SceneObject* copter = room.pickable("HelliCopter", {0, 0}, 4);
        for (int i = 0; i < children; ++i) room.rt.scenes().createObject("Part " + std::to_string(i), &copter->transform());
        stage::Rigidbody2D* fan = nullptr;
        stage::Animator* blades = nullptr;
        if (children == 7) {
            fan = copter->transform().child(6)->object().addComponent<stage::Rigidbody2D>();
            blades = copter->transform().child(4)->object().addComponent<stage::Animator>();
            blades->setEnabled(false);
        }
        auto fly = clipWithEvents("Fly", 2, {{2, "EndAnimation"}});
        auto* animator = copter->addComponent<stage::Animator>();
        animator->playOnEnable = false;
        animator->clips = {fly};
        auto* hum = copter->addComponent<stage::AudioSource>();
        hum->clip = clip("rotor", 0.5);
        hum->playOnAwake = false;
        hum->loop = true;
        auto* toy = copter->addComponent<SingleAnimationScript>();
        toy->animationClipToPlay = fly;
        toy->isHallicopterPressed = false;
        room.frame();

        tap(room, {0, 0});
        EXPECT_EQ(animator->currentState(), "Fly");
        EXPECT_EQ(timesPlayed(room, "click"), 1);
        EXPECT_TRUE(hum->isPlaying());
        EXPECT_FALSE(copter->getComponent<stage::Collider2D>()->enabled());
        if (fan) {
            EXPECT_FLOAT_EQ(fan->angularVelocity, 540);
            EXPECT_TRUE(blades->enabled());
        }
        tap(room, {0, 0});  // ignored while it flies
        EXPECT_EQ(timesPlayed(room, "click"), 1);
        room.run(2);
        EXPECT_TRUE(copter->getComponent<stage::Collider2D>()->enabled());
        EXPECT_FALSE(hum->isPlaying());
        EXPECT_FALSE(toy->isHallicopterPressed);
        if (fan) {
            EXPECT_EQ(fan->angularVelocity, 0);
            EXPECT_FALSE(blades->enabled());
        }
        EXPECT_TRUE(room.rt.log.contains("Inside Start Activity True"));
        EXPECT_EQ(std::count(room.rt.log.lines().begin(), room.rt.log.lines().end(), "Inside mini fan True"), 1)
            << "told once per flight, not once per frame";
    }
}

// A ride: StopDrag locks the one rider on the seat (child 0 / child 3 / child 0) and AllowDrag
// frees it; an empty seat, or one holding two, is left alone.
TEST(SingleAnimation, RideLocksAndFreesItsRider) {
    for (int riders : {1, 0, 2}) {
        SCOPED_TRACE(std::to_string(riders) + " riders");
        Room room;
        stage::SceneObject* car = room.pickable("Toy Car", {0, 0}, 4);
        stage::SceneObject* body = room.rt.scenes().createObject("Body", &car->transform());
        stage::SceneObject* seatArea = nullptr;
        for (int i = 0; i < 4; ++i) seatArea = room.rt.scenes().createObject("Part", &body->transform());
        stage::SceneObject* seat = room.rt.scenes().createObject("Seat", &seatArea->transform());
        std::vector<Interactable*> onSeat;
        for (int i = 0; i < riders; ++i)
            onSeat.push_back(room.built("Rider", [](stage::SceneObject& o) { o.addComponent<Interactable>(); },
                                        &seat->transform())->getComponent<Interactable>());
        auto* toy = car->addComponent<SingleAnimationScript>();
        room.frame();
        toy->StopDrag();
        for (auto* r : onSeat) EXPECT_EQ(r->isAllowToDrag, riders != 1);
        toy->AllowDrag();
        for (auto* r : onSeat) EXPECT_TRUE(r->isAllowToDrag);
    }
}

// The ball jumps once in place over 1 s, 2 units high; meanwhile nothing can pick it.
TEST(Ball, JumpsOnceInPlace) {
    Room room;
    stage::SceneObject* ball = room.pickable("Ball", {0, -1}, 3);
    auto* game = ball->addComponent<BallMiniGame>();
    game->ballSound = clip("bounce");
    room.frame();
    tap(room, {0, -1});
    EXPECT_EQ(timesPlayed(room, "bounce"), 1);
    EXPECT_FALSE(ball->getComponent<stage::Collider2D>()->enabled());
    room.run(0.44f);  // about the top of the hop
    EXPECT_NEAR(ball->transform().position().y, 1, 0.1f);
    EXPECT_TRUE(game->jumping());
    room.run(0.55f);
    EXPECT_NEAR(ball->transform().position().y, -1, 1e-4f);
    EXPECT_TRUE(ball->getComponent<stage::Collider2D>()->enabled());
    EXPECT_FALSE(game->jumping());
}

// The wheel: a scene speed of -100, then taps stop it, spin it at -720 and stop it again.
TEST(Wheel, TapsStopAndSpin) {
    Room room;
    room.sound->buttonClick = clip("click");
    stage::SceneObject* pinwheel = room.pickable("Pinwheel", {0, 0}, 3);
    auto* body = pinwheel->addComponent<stage::Rigidbody2D>();
    pinwheel->addComponent<wheel_rotator>()->speed = -100;
    pinwheel->addComponent<Stop_wheel>();
    room.frame(2);
    EXPECT_FLOAT_EQ(body->angularVelocity, -100);
    for (float expected : {0.f, -720.f, 0.f}) {
        tap(room, {0, 0});
        EXPECT_FLOAT_EQ(body->angularVelocity, expected);
    }
    EXPECT_EQ(timesPlayed(room, "click"), 3);
}

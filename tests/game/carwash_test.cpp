// The car wash, driven as a child plays it: the sponge and the shower are dragged through the
// item mover and react to the physics contacts the engine reports for a dragged tool.
#include <gtest/gtest.h>

#include <string>

#include "engine/ads/ads_system.h"
#include "engine/ads/simulated_ads_sdk.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "game/activities/rotatewheel.h"
#include "game/activities/shower_car.h"
#include "game/core/GameManager.h"
#include "game/core/ItemMover.h"
#include "game/shell/EnableDisableItems.h"
#include "tests/game/room.h"

using game_test::Room;

namespace {

// Where the fixture puts things (world units).
const stage::Vec3 kSpongeHome{4, -4, 0};
const stage::Vec3 kShowerHome{5.16f, -3.39f, 0};
// The sponge above the first car's dirt strip, and on it.
const stage::Vec3 kAboveDirt{-1.27f, -1.5f, 0};
const stage::Vec3 kOnDirt{-1.27f, -2.22f, 0};

struct Wash {
    // Frames of 0.02 s, one physics step each, on a small screen (drawing is not looked at).
    Room room{0.02f, {480, 270}};
    Wash() { EXPECT_TRUE(room.loadFixture("game/outdoors/carwash.json")) << room.error->text(); }

    stage::SceneObject& car(int n) { return room.obj("Car " + std::to_string(n)); }
    stage::SpriteRenderer& look(int carNumber, const std::string& name) {
        return *car(carNumber).transform().find(name)->object().getComponent<stage::SpriteRenderer>();
    }
    stage::SceneObject& sponge() { return *room.named("sponge"); }
    stage::SceneObject& shower() { return *room.named("Shower"); }
    int carCount() { return GameManager::instance->car_count; }
    // Interstitials asked of the ads SDK: shown when one is ready, else loaded.
    int interstitialRequests() {
        auto& sdk = static_cast<stage::SimulatedAdsSdk&>(room.rt.system<stage::AdsSystem>()->sdk());
        int n = 0;
        for (const auto& r : sdk.records()) n += r.rfind("call showInterstitial", 0) == 0 || r.rfind("call loadInterstitial", 0) == 0;
        return n;
    }

    // Picks the sponge up where it is and brings it above the dirt.
    void takeSponge() {
        room.down(sponge().transform().position());
        room.move(kAboveDirt);
    }
    // One stroke across the dirt strip and back off it. A move comes after the frame's
    // physics step, so each position is held for one more frame to be seen by it.
    void scrub() {
        room.move(kOnDirt);
        room.frames(1);
        room.move(kAboveDirt);
        room.frames(1);
    }
    // Picks the shower up and holds it over the car's shine.
    void takeShower() {
        room.down(shower().transform().position());
        room.move(kOnDirt);
    }
};

// ------------------------------------------------------------------ the sponge

TEST(CarWashSponge, EachNewTouchOfTheDirtScrubsOnceAndTheThirteenthCleansIt) {
    struct Case {
        int strokes;
        float alpha;     // of the dirt afterwards
        bool cleaned;
    };
    // The thirteenth takes the alpha below 0 (1 - 13 x 0.08).
    for (const Case c : {Case{1, 0.92f, false}, Case{12, 1 - 12 * 0.08f, false}, Case{13, 1 - 13 * 0.08f, true}}) {
        SCOPED_TRACE(c.strokes);
        Wash w;
        w.takeSponge();
        for (int i = 0; i < c.strokes; ++i) w.scrub();
        EXPECT_NEAR(w.look(1, "dirt").color.a, c.alpha, 1e-4f);
        EXPECT_EQ(w.sponge().activeSelf(), !c.cleaned);
        EXPECT_EQ(w.shower().activeSelf(), c.cleaned);
        if (c.cleaned) {
            // The sponge has left the finger; the shower is out and can be taken.
            EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
            EXPECT_FALSE(w.sponge().getComponent<Interactable>()->isAllowToDrag);
            EXPECT_FALSE(w.car(1).transform().find("dirt")->object().getComponent<stage::Collider2D>()->enabled());
            EXPECT_TRUE(w.shower().getComponent<Interactable>()->isAllowToDrag);
            EXPECT_TRUE(w.shower().getComponent<stage::Collider2D>()->enabled());
            EXPECT_FALSE(w.sponge().getComponent<stage::AudioSource>()->isPlaying());
        } else {
            // The sponge is off the dirt between strokes: the scrubbing has stopped with it.
            EXPECT_EQ(w.room.timesPlayed("sounds/scrub.wav"), c.strokes);
            EXPECT_FALSE(w.sponge().getComponent<stage::AudioSource>()->isPlaying());
            EXPECT_FALSE(w.sponge().getComponent<stage::Animator>()->enabled());
        }
    }
}

TEST(CarWashSponge, HeldStillOnTheDirtScrubsOnce) {
    Wash w;
    w.takeSponge();
    w.room.move(kOnDirt);
    w.room.seconds(3);
    EXPECT_NEAR(w.look(1, "dirt").color.a, 0.92f, 1e-6f);
    // Foam and the scrubbing sound go on while it touches.
    EXPECT_TRUE(w.sponge().getComponent<stage::AudioSource>()->isPlaying());
    EXPECT_TRUE(w.room.named("Foam")->getComponent<stage::ParticleSystem>()->isPlaying());
}

TEST(CarWashSponge, TouchesThatAreNotScrubbingChangeNothing) {
    struct Case {
        const char* what;
        bool carried;
        stage::Vec3 at;  // where the sponge touches something
    };
    for (const Case c : {Case{"an object not named dirt", true, {-6, -2.2f, 0}},
                         Case{"the dirt, with the sponge not in the finger", false, kOnDirt}}) {
        SCOPED_TRACE(c.what);
        Wash w;
        if (c.carried) {
            w.takeSponge();
            w.room.move(c.at + stage::Vec3{0, 0.7f, 0});
            w.room.move(c.at);
        } else {
            // Still in its bucket, the bucket carried over the car.
            w.room.obj("Bucket").transform().setPosition(c.at);
            w.room.frames(2);
        }
        EXPECT_EQ(w.look(1, "dirt").color.a, 1.f);
        EXPECT_FALSE(w.room.named("Foam")->getComponent<stage::ParticleSystem>()->isPlaying());
        EXPECT_EQ(w.room.timesPlayed("sounds/scrub.wav"), 0);
    }
}

// ------------------------------------------------------------------ the shower

TEST(CarWashShower, RinsesTheShineAThousandthAStepUntilTheCarIsClean) {
    struct Case {
        float startAlpha;
        int minSteps, maxSteps;  // physics steps of contact until clean
    };
    // From transparent, single-precision sums need 1001 steps.
    for (const Case c : {Case{0, 1001, 1001}, Case{0.5f, 500, 501}}) {
        SCOPED_TRACE(c.startAlpha);
        Wash w;
        w.look(1, "Shine").color.a = c.startAlpha;
        // The shower as the sponge hands it out.
        w.shower().setActive(true);
        w.shower().getComponent<Interactable>()->isAllowToDrag = true;
        w.room.frames(1);
        w.takeShower();
        int steps = 0;
        while (w.shower().activeSelf() && steps < 1100) {
            w.room.frames(1);
            ++steps;
        }
        EXPECT_GE(steps, c.minSteps);
        EXPECT_LE(steps, c.maxSteps);
        EXPECT_GE(w.look(1, "Shine").color.a, 1.f);
        EXPECT_EQ(w.look(1, "Shine").color.r, 1.f);
        EXPECT_GT(w.room.logCount("in shower "), 0);
        // Hidden, not draggable, out of the finger, its spray and water stopped.
        EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
        EXPECT_FALSE(w.shower().getComponent<Interactable>()->isAllowToDrag);
        EXPECT_FALSE(w.shower().getComponent<stage::AudioSource>()->isPlaying());
        EXPECT_FALSE(w.room.named("Spray")->getComponent<stage::ParticleSystem>()->isPlaying());
        // It goes back to its place in 1 s while hidden; the clean car starts driving off.
        w.room.up(kOnDirt);
        w.room.seconds(1.1f);
        EXPECT_TRUE(game_test::near(w.shower().transform().position(), shower_car::kShowerPlace));
        EXPECT_LT(w.car(1).transform().position().x, -1.5f);
    }
}

// ------------------------------------------------------------------ three cars in turn

TEST(CarWash, ThreeCarsThenTheWayOnAndAnInterstitial) {
    Wash w;
    // Each car comes nearly washed, so that a stroke and a few steps of rinsing finish it.
    auto washNextCar = [&](int carNumber) {
        w.look(carNumber, "dirt").color.a = 0.05f;
        w.look(carNumber, "Shine").color.a = 0.998f;
        w.takeSponge();
        w.scrub();
        ASSERT_TRUE(w.shower().activeSelf());
        w.room.up(kAboveDirt);
        w.room.frames(5);
        w.takeShower();
        w.room.frames(5);
        ASSERT_FALSE(w.shower().activeSelf());
        w.room.up(kOnDirt);
    };

    washNextCar(1);
    // The next car drives in for 6 s with its engine and turning wheels; the sponge comes back.
    EXPECT_TRUE(GameManager::wheel_rotate);
    EXPECT_TRUE(w.room.played("sounds/wash_engine.wav", "Engine"));
    w.room.seconds(3);
    EXPECT_NE(w.car(2).transform().find("Wheel")->object().transform().rotation(), 0.f);
    EXPECT_FALSE(w.sponge().activeSelf());
    w.room.seconds(3.1f);
    EXPECT_TRUE(game_test::near(w.car(2).transform().position(), shower_car::kWashPlace));
    EXPECT_FALSE(GameManager::wheel_rotate);
    EXPECT_FALSE(w.room.named("Engine")->getComponent<stage::AudioSource>()->isPlaying());
    EXPECT_TRUE(w.sponge().activeSelf());
    EXPECT_TRUE(w.sponge().getComponent<Interactable>()->isAllowToDrag);
    EXPECT_EQ(w.room.logCount("car count2"), 1);
    EXPECT_EQ(w.carCount(), 3);
    EXPECT_TRUE(game_test::near(w.car(1).transform().position(), shower_car::kDriveOffPlace));

    washNextCar(2);
    w.room.seconds(6.1f);
    EXPECT_TRUE(game_test::near(w.car(3).transform().position(), shower_car::kWashPlace));
    EXPECT_EQ(w.room.logCount("car count4"), 1);
    EXPECT_EQ(w.carCount(), 5);
    EXPECT_FALSE(w.room.named("Next")->activeSelf());
    const int requestsBefore = w.interstitialRequests();

    washNextCar(3);
    // The wash is over: the way on shows, an interstitial is asked for, no car comes.
    EXPECT_TRUE(w.room.named("Next")->activeSelf());
    EXPECT_EQ(w.interstitialRequests(), requestsBefore + 1);
    EXPECT_FALSE(GameManager::wheel_rotate);
    w.room.seconds(7);
    EXPECT_TRUE(game_test::near(w.car(3).transform().position(), shower_car::kDriveOffPlace));
    EXPECT_FALSE(w.sponge().activeSelf());
    EXPECT_EQ(w.carCount(), 5);
    EXPECT_EQ(w.room.logCountStartingWith("car count"), 2);
    EXPECT_EQ(w.room.timesPlayed("sounds/wash_engine.wav"), 2);
}

TEST(CarWash, LeavingWhileACarDrivesInLeavesNoWheelTurning) {
    Wash w;
    w.look(1, "dirt").color.a = 0.05f;
    w.look(1, "Shine").color.a = 0.999f;
    w.takeSponge();
    w.scrub();
    w.room.up(kAboveDirt);
    w.room.frames(5);
    w.takeShower();
    w.room.frames(3);
    ASSERT_TRUE(GameManager::wheel_rotate);
    ASSERT_TRUE(w.room.loadFixture("game/outdoors/carwash.json"));
    EXPECT_FALSE(GameManager::wheel_rotate);
    w.room.frames(2);
    EXPECT_EQ(w.car(1).transform().find("Wheel")->object().getComponent<stage::Rigidbody2D>()->angularVelocity, 0.f);
}

TEST(CarWash, ACarArrivingUnderTheInteractionLockHandsTheSpongeOutAtTheUnlock) {
    Wash w;
    w.look(1, "dirt").color.a = 0.05f;
    w.look(1, "Shine").color.a = 0.999f;
    w.takeSponge();
    w.scrub();
    w.room.up(kAboveDirt);
    w.room.frames(5);
    w.takeShower();
    w.room.frames(3);
    w.room.up(kOnDirt);
    ASSERT_TRUE(GameManager::wheel_rotate);
    // A popup opens while the next car drives in.
    EnableDisableItems::instance->DisableInteractiveItems();
    w.room.seconds(6.5f);
    EXPECT_TRUE(w.sponge().activeSelf());
    EXPECT_FALSE(w.sponge().getComponent<Interactable>()->isAllowToDrag);
    EnableDisableItems::instance->EnableInteractiveItems();
    EXPECT_TRUE(w.sponge().getComponent<Interactable>()->isAllowToDrag);
    // The shower, put away meanwhile, stays put away.
    EXPECT_FALSE(w.shower().getComponent<Interactable>()->isAllowToDrag);
}

// ------------------------------------------------------------------ the wheels

TEST(CarWashWheel, FollowsTheDriveFlagOneFrameLate) {
    Wash w;
    auto& wheel = *w.car(1).transform().find("Wheel")->object().getComponent<stage::Rigidbody2D>();
    struct Step {
        bool flag;     // GameManager::wheel_rotate during the frame
        float speed;   // the wheel's angular velocity after it
    };
    // Set before a frame, the flag shows in the frame after; so does its clearing.
    for (const Step s : {Step{true, 0}, Step{true, rotatewheel::kDriveSpeed}, Step{false, rotatewheel::kDriveSpeed},
                         Step{false, 0}}) {
        GameManager::wheel_rotate = s.flag;
        w.room.frames(1);
        EXPECT_EQ(wheel.angularVelocity, s.speed) << "flag " << s.flag;
    }
    // Turning counter-clockwise while it drives, 200 degrees a second: of 25 frames, the
    // body has the speed from the end of the second on (each frame's physics step comes
    // before the wheel's update).
    GameManager::wheel_rotate = true;
    const float before = wheel.transform().rotation();
    w.room.seconds(0.5f);
    EXPECT_NEAR(wheel.transform().rotation() - before, 23 * 200 * 0.02f, 0.01f);
}

} // namespace

namespace {

// ------------------------------------------------------------------ load checks

TEST(OutdoorLoadChecks, ListsTooShortForTheEntriesReadAreRefusedAtTheirPlace) {
    struct Case {
        const char* what;
        std::string components;  // of the one object "Thing"
        std::string path;        // of the fault, "" when the scene loads
    };
    const std::string four = R"([{"ref": "a"}, {"ref": "a"}, {"ref": "a"}, {"ref": "a"}])";
    const std::string three = R"([{"ref": "a"}, {"ref": "a"}, {"ref": "a"}])";
    for (const Case& c : {
             Case{"a wash with three cars", R"({"type": "shower_car", "cars": )" + three + "}", "/objects/1/components/0/cars"},
             Case{"a wash that lists no cars", R"({"type": "shower_car"})", "/objects/1/components/0"},
             Case{"a wash with four cars", R"({"type": "shower_car", "cars": )" + four + "}", ""},
             Case{"day and night with one day background",
                  R"({"type": "SpriteRenderer"}, {"type": "DayAndNightAnimation", "dayBg": [{"ref": "a"}]})",
                  "/objects/1/components/1/dayBg"},
             Case{"day and night with two", R"({"type": "DayAndNightAnimation", "dayBg": [{"ref": "a"}, {"ref": "a"}]})", ""},
         }) {
        SCOPED_TRACE(c.what);
        Room room{0.02f, {480, 270}};
        const std::string scene = R"({"objects": [{"id": "a", "name": "A"}, {"name": "Thing", "components": [)" + c.components + "]}]}";
        const bool loaded = room.loadText(scene, "outdoors.json");
        EXPECT_EQ(loaded, c.path.empty());
        if (!loaded) {
            EXPECT_EQ(room.error->file, "outdoors.json");
            EXPECT_EQ(room.error->path, c.path);
            EXPECT_NE(room.error->message.find("at least"), std::string::npos) << room.error->message;
        }
    }
}

} // namespace

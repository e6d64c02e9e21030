// The lounge's tap things in the real scene: each answers a tap, and the number game is
// played to the unlock, which a later visit on the same data folder keeps.
#include <gtest/gtest.h>

#include <functional>

#include "engine/anim/animator.h"
#include "engine/device/install.h"
#include "engine/physics/collider.h"
#include "game/activities/ClockScript.h"
#include "game/activities/DoorScript.h"
#include "game/activities/JuiceHandler.h"
#include "game/activities/LockerObject.h"
#include "game/activities/PlayDrumSoundScript.h"
#include "game/activities/StateChangerObject.h"
#include "game/activities/SwitcherObject.h"
#include "game/characters/CharacterBarController.h"
#include "game/interactables/IsGlassCheck.h"
#include "game/shell/EnableDisableItems.h"
#include "tests/engine/device_temp_dir.h"
#include "tests/game/room.h"

using game_test::Room;

namespace {

// The lounge on a phone-wide screen, its store kept in `dataDir` when given.
struct Lounge {
    Room room{0.02f, {2400, 1080}};
    explicit Lounge(const std::filesystem::path& dataDir = {}) {
        if (!dataDir.empty()) {
            auto& services = *room.rt.system<stage::DeviceServices>();
            services.store = std::move(stage::PersistentStore::open(dataDir / "store.json", room.rt.log).store);
        }
        EXPECT_TRUE(room.loadScene("4-Lounge")) << (room.error ? room.error->text() : "");
    }
    // Puts the view over world x, as a pan would.
    void lookAt(float x) {
        stage::Transform& cam = room.camera ? room.camera->transform() : stage::Camera::main(room.rt)->transform();
        cam.setPosition({x, cam.position().y, -10});
        room.frames(1);
    }
    bool unlocked() {
        // The room's own player, at the top of the hierarchy: the character it unlocks carries a
        // key child of the same name.
        stage::SceneObject* found = nullptr;
        for (stage::SceneObject* o : room.all())
            if (o->name == "CassettePlayer" && !o->transform().parent()) found = o;
        if (!found) {
            ADD_FAILURE() << "no CassettePlayer at the top of the lounge";
            return false;
        }
        stage::SceneObject& player = *found;
        return game_test::sprite(player).color.a == 1 &&
               player.transform().child(0)->object().getComponent<stage::Collider2D>()->enabled();
    }
};

} // namespace

// A tap on each kind of tap thing, where a child sees it, changes what the child sees.
TEST(LoungeTaps, EveryTapThingAnswers) {
    Lounge l;
    struct Case { const char* name; float viewX; stage::Vec3 at; std::function<bool(Room&)> answered; };
    const Case cases[] = {
        {"Hall Door", -1.5f, {-10.75f, 0, 0}, [](Room& r) { return r.get<DoorScript>("Hall Door").IsOpen(); }},
        {"Picture Frame", -1.5f, {-8.1f, 2.5f, 0}, [](Room& r) { return r.get<StateChangerObject>("Picture Frame").touchCount == 1; }},
        {"Curtains Left", -1.5f, {-5.4f, 2.6f, 0}, [](Room& r) { return r.get<StateChangerObject>("Curtains Left").touchCount == 1; }},
        {"Wall Clock", -1.5f, {-1.4f, 3.1f, 0}, [](Room& r) { return r.get<ClockScript>("Wall Clock").fast(); }},
        {"TV", -1.5f, {1.85f, -1.1f, 0}, [](Room& r) { return r.obj("TV").transform().child(0)->object().activeSelf(); }},
        {"Floor Lamp", -1.5f, {0.5f, -0.3f, 0}, [](Room& r) { return !r.get<SwitcherObject>("Floor Lamp").touchCount; }},
        {"Juice Box", -1.5f, {4.6f, -1.3f, 0}, [](Room& r) { return r.get<JuiceHandler>("Juice Box").pouring(); }},
        {"HelliCopter", -1.5f, {-4.6f, -4.5f, 0},
         [](Room& r) { return r.get<stage::Animator>("HelliCopter").currentState() == "HelicopterFly"; }},
        {"Drum", -1.5f, {1.2f, -4.1f, 0}, [](Room& r) { return r.timesPlayed("sounds/drum.wav") == 1; }},
        {"Wall Cupboard", 8, {9.3f, 2.6f, 0}, [](Room& r) { return r.get<LockerObject>("Wall Cupboard").CurrentState() == lockerState::open; }},
        {"Fridge", 8, {12.5f, 0, 0}, [](Room& r) { return r.get<LockerObject>("Fridge").CurrentState() == lockerState::open; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        l.lookAt(c.viewX);
        l.room.tap(c.at);
        EXPECT_TRUE(c.answered(l.room));
    }
    // The fridge's food is free once the door is open.
    l.room.seconds(0.2f);
    EXPECT_TRUE(l.room.item("Fridge Apple").isAllowToDrag);
}

// The five instruments played to the unlock; the next visit on the same data folder finds
// the cassette player unlocked.
TEST(LoungeTaps, NumberGameUnlocksTheCassettePlayerForGood) {
    TempDir data;
    {
        Lounge l(data.path());
        EXPECT_FALSE(l.unlocked());
        const stage::Vec3 instruments[] = {{-9.6f, -4.3f, 0}, {-0.9f, -4.5f, 0}, {1.2f, -4.1f, 0}, {3.0f, -4.1f, 0}, {4.9f, -4.3f, 0}};
        for (const auto& at : instruments) {
            l.room.tap(at);
            l.room.seconds(3);  // the bounce, the number's rise, its pause and fade
        }
        l.room.seconds(2);  // the fifth's unlock show
        EXPECT_EQ(EnableDisableItems::instance->lockDepth(), 0) << "the show is over";
        EXPECT_TRUE(l.unlocked());
        EXPECT_EQ(l.room.timesPlayed("sounds/unlock_fanfare.wav"), 1);
        // The player plays its tune.
        l.room.tap({3.35f, -1.5f, 0});
        EXPECT_TRUE(l.room.played("sounds/cassette_tune.ogg", "CassettePlayer/Play"));
    }
    Lounge again(data.path());
    EXPECT_TRUE(again.unlocked());
    // The character the player's key locked comes out of the bar in the later visit too.
    again.room.seconds(1);
    CharacterBarController::instance->OpenPanel();
    again.room.seconds(1);
    EXPECT_TRUE(again.room.item("Grandpa").isAllowToDrag);
}

// Shows that end while interaction is locked (the helicopter's flight, a pour, an
// instrument's bounce, the door's way on) give their taps and the glass back only at the
// unlock: meanwhile a tap on them does nothing.
TEST(LoungeTaps, ShowsEndingUnderTheLockWaitForTheUnlock) {
    Lounge l;
    Room& r = l.room;
    struct Show { const char* name; stage::Vec3 at; const char* collider; };
    const Show shows[] = {
        {"HelliCopter", {-4.6f, -4.5f, 0}, "HelliCopter"},
        {"Juice Box", {4.6f, -1.3f, 0}, "Juice Box"},
        {"Guitar", {3.0f, -4.1f, 0}, "Guitar"},
        {"Hall Door", {-10.75f, 0, 0}, "Hall"},
    };
    auto colliderOn = [&](const char* name) { return r.named(name)->getComponent<stage::Collider2D>()->enabled(); };
    for (const Show& s : shows) r.tap(s.at);
    for (const Show& s : shows) EXPECT_FALSE(colliderOn(s.collider)) << s.name << " is in its show";

    EnableDisableItems& lock = *EnableDisableItems::instance;
    lock.DisableInteractiveItems();
    r.seconds(6);  // every show is over
    for (const Show& s : shows) EXPECT_FALSE(colliderOn(s.collider)) << s.name << " under the lock";
    EXPECT_FALSE(r.item("glass").isAllowToDrag);
    const int strums = r.timesPlayed("sounds/guitar.wav");
    r.tap({3.0f, -4.1f, 0});
    EXPECT_EQ(r.timesPlayed("sounds/guitar.wav"), strums) << "a tap under the lock does nothing";

    lock.EnableInteractiveItems();
    for (const Show& s : shows) EXPECT_TRUE(colliderOn(s.collider)) << s.name << " after the unlock";
    EXPECT_TRUE(r.item("glass").isAllowToDrag);
    EXPECT_TRUE(r.get<IsGlassCheck>("glass").isCheckGlass) << "the pour went on to the full glass";
    r.tap({3.0f, -4.1f, 0});
    EXPECT_EQ(r.timesPlayed("sounds/guitar.wav"), strums + 1);
}

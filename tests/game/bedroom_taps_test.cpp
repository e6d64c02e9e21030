// The bedroom's tap things in the real scene: each answers a tap where a child sees it, and a
// member of the family rides the toy car.
#include <gtest/gtest.h>

#include <functional>

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "game/activities/LockerObject.h"
#include "game/activities/SwitcherObject.h"
#include "game/characters/CharacterBarController.h"
#include "game/characters/ClosetScript.h"
#include "game/core/ItemMover.h"
#include "game/shell/EnableDisableItems.h"
#include "tests/game/room.h"

using game_test::parentName;
using game_test::Room;

namespace {

// The bedroom on a phone-wide screen, the view over world x -1.5 (the closets, the chest and
// the car in view), once the bar has closed at the start.
struct Bedroom {
    Room room{0.02f, {2400, 1080}};
    Bedroom() {
        EXPECT_TRUE(room.loadScene("5-Bedroom")) << (room.error ? room.error->text() : "");
        room.seconds(1);
        stage::Transform& cam = stage::Camera::main(room.rt)->transform();
        cam.setPosition({-1.5f, cam.position().y, -10});
        room.frames(1);
    }
};

} // namespace

TEST(BedroomTaps, EveryTapThingAnswers) {
    Bedroom b;
    struct Case { const char* name; stage::Vec3 at; std::function<bool(Room&)> answered; };
    const Case cases[] = {
        {"Blue Closet", {-8.8f, 0, 0}, [](Room& r) { return r.get<ClosetScript>("Blue Closet").opened(); }},
        {"Pink Closet", {-3.1f, 0, 0}, [](Room& r) { return r.get<ClosetScript>("Pink Closet").opened(); }},
        {"Bedside Drawer", {5.5f, -2.0f, 0},
         [](Room& r) { return r.get<LockerObject>("Bedside Drawer").CurrentState() == lockerState::open; }},
        {"Night Lamp", {5.5f, -0.4f, 0}, [](Room& r) { return !r.get<SwitcherObject>("Night Lamp").touchCount; }},
        {"Toy Car", {1.9f, -2.9f, 0},
         [](Room& r) { return r.get<stage::Animator>("Toy Car").currentState() == "ToyCarRide"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        b.room.tap(c.at);
        EXPECT_TRUE(c.answered(b.room));
    }
    b.room.seconds(0.2f);
    EXPECT_TRUE(b.room.item("Rubber Duck").isAllowToDrag) << "the drawer's things are free once it is open";
    // ... and a finger takes them out, not the drawer they lie in.
    b.room.down(b.room.obj("Rubber Duck").transform().position() + stage::Vec3(0, 0.15f, 0));
    EXPECT_EQ(ItemMover::selectedItem.get(), &b.room.obj("Rubber Duck"));
    b.room.up(stage::Vec3(3, -3, 0));
}

// The Girl, taken from the bar and put on the car's seat sits in it, rides out and back, cannot be taken off while
// the car drives, and can once it stands again.
TEST(BedroomTaps, TheFamilyRidesTheToyCar) {
    Bedroom b;
    Room& r = b.room;
    CharacterBarController::instance->OpenPanel();
    r.seconds(1);
    const stage::Vec3 seat = r.obj("Toy Car").transform().position() + stage::Vec3(-0.33f, 1.4f, 0);
    r.release("Girl", seat);
    r.seconds(0.5f);
    ASSERT_EQ(parentName(r.obj("Girl")), "Seat");
    const float seatedX = r.obj("Girl").transform().position().x;

    r.tap({1.9f, -2.9f, 0});
    r.seconds(1.4f);
    EXPECT_GT(r.obj("Girl").transform().position().x, seatedX + 3) << "she rides along";
    EXPECT_FALSE(r.item("Girl").isAllowToDrag);
    r.seconds(2.0f);
    EXPECT_NEAR(r.obj("Girl").transform().position().x, seatedX, 0.01f);
    EXPECT_TRUE(r.item("Girl").isAllowToDrag);
    EXPECT_TRUE(r.obj("Toy Car").getComponent<stage::Collider2D>()->enabled());
}

// A ride that ends while the room is locked (a popup opened during the drive) leaves its rider
// in the seat until the unlock.
TEST(BedroomTaps, ARideEndingUnderTheLockKeepsItsRider) {
    Bedroom b;
    Room& r = b.room;
    CharacterBarController::instance->OpenPanel();
    r.seconds(1);
    const stage::Vec3 seat = r.obj("Toy Car").transform().position() + stage::Vec3(-0.33f, 1.4f, 0);
    r.release("Girl", seat);
    r.seconds(0.5f);
    ASSERT_EQ(parentName(r.obj("Girl")), "Seat");
    const float seatedX = r.obj("Girl").transform().position().x;

    r.tap({1.9f, -2.9f, 0});
    r.seconds(1.0f);
    EnableDisableItems& lock = *EnableDisableItems::instance;
    lock.DisableInteractiveItems();
    r.seconds(3.0f);
    EXPECT_NEAR(r.obj("Girl").transform().position().x, seatedX, 0.01f) << "the drive is over";
    EXPECT_FALSE(r.item("Girl").isAllowToDrag);
    lock.EnableInteractiveItems();
    EXPECT_TRUE(r.item("Girl").isAllowToDrag);
}

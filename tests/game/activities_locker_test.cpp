// Lockers and doors, tapped through the item mover.
#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"
#include "game/activities/DoorScript.h"
#include "game/activities/LockerObject.h"
#include "game/interactables/PlacingObjectData.h"
#include "game/shell/EnableDisableItems.h"
#include "tests/game/room.h"

using game_test::Room;

namespace {

// Frames of 0.01 s.
constexpr float kDt = 0.01f;

std::shared_ptr<stage::AudioClip> clip(const std::string& name) { return game_test::soundClip(name); }
int timesPlayed(Room& room, const std::string& name) { return room.timesPlayed("sounds/" + name + ".wav"); }

struct CupboardOptions {
    bool withPoints = true;
    bool hide = false;
    bool spriteVariant = true;
    bool itemDraggable = true;
};

// A cupboard at (0, 0) with one area: with points, an item on the first of two points;
// without, an item as a direct child of the area with another item as its own child.
struct Cupboard {
    Room room{kDt};
    stage::SceneObject* cupboard = nullptr;
    LockerObject* locker = nullptr;
    stage::SceneObject* area = nullptr;
    stage::SceneObject* openLook = nullptr;
    stage::SceneObject* closedLook = nullptr;
    Interactable* item = nullptr;
    Interactable* inner = nullptr;

    explicit Cupboard(CupboardOptions opt = {}) {
        room.buildCore();
        if (opt.spriteVariant) {
            cupboard = room.pickable("Cupboard", {0, 0}, 10);
        } else {
            cupboard = room.rt.scenes().createObject("Cupboard");
            cupboard->addComponent<stage::BoxCollider2D>();
            cupboard->addComponent<SortOrderScript>();
            openLook = room.rt.scenes().createObject("Open", &cupboard->transform());
            closedLook = room.rt.scenes().createObject("Closed", &cupboard->transform());
            for (auto* look : {openLook, closedLook})
                look->addComponent<stage::SpriteRenderer>()->sprite = room.box(1, 1);
        }
        area = room.rt.scenes().createObject("Shelf", &cupboard->transform());
        area->transform().setLocalPosition({0, 3, 0});  // away from the cupboard's tap area
        area->addComponent<stage::BoxCollider2D>()->setSize({1, 0.2f});
        auto* data = area->addComponent<PlacingObjectData>();
        stage::Transform* holder = &area->transform();
        if (opt.withPoints) {
            for (const char* p : {"P1", "P2"})
                data->arrayOfPoints.emplace_back(room.rt.scenes().createObject(p, &area->transform()));
            holder = area->transform().child(0);
        }
        item = room.built("Cup", [&](stage::SceneObject& o) {
            o.addComponent<stage::BoxCollider2D>();
            o.addComponent<SortOrderScript>();
            o.addComponent<Interactable>()->isAllowToDrag = opt.itemDraggable;
        }, holder)->getComponent<Interactable>();
        if (!opt.withPoints)
            inner = room.built("Spoon", [&](stage::SceneObject& o) { o.addComponent<Interactable>(); },
                               &item->transform())->getComponent<Interactable>();
        locker = cupboard->addComponent<LockerObject>();
        locker->arrayOfAreaUnderConsidration.emplace_back(area->getComponent<stage::Collider2D>());
        locker->isToHideAlsoWhenClosed = opt.hide;
        locker->openStateObject = openLook;
        locker->closeStateObject = closedLook;
        locker->openingSound = clip("open");
        locker->closingSound = clip("close");
        locker->openSize = {2, 1.5f};
        locker->openOffset = {0.5f, 0};
        locker->closeSize = {1, 1};
        room.frames();  // starts the locker: closed
    }
    bool areaOn() const { return area->getComponent<stage::Collider2D>()->enabled(); }
    stage::BoxCollider2D& box() const { return *cupboard->getComponent<stage::BoxCollider2D>(); }
    int order() const { return cupboard->getComponent<stage::SpriteRenderer>()->sortingOrder; }
};

} // namespace

// Closed at start, a tap opens with its sound and reshapes the tap area; the items are free
// only 0.1 s later; the next tap closes with its sound and locks them again. With points the
// whole subtree is locked; without, the direct children only (a grandchild keeps its flag).
TEST(Locker, OpensFreesAndLocksItsItems) {
    for (bool withPoints : {true, false}) {
        SCOPED_TRACE(withPoints ? "area with points" : "area without points");
        Cupboard c({.withPoints = withPoints});
        EXPECT_EQ(c.locker->CurrentState(), lockerState::close);
        EXPECT_FALSE(c.item->isAllowToDrag);
        EXPECT_FALSE(c.areaOn());
        if (c.inner) { EXPECT_TRUE(c.inner->isAllowToDrag); }

        c.room.down({0, 0});
        EXPECT_EQ(c.locker->CurrentState(), lockerState::open);
        EXPECT_EQ(timesPlayed(c.room, "open"), 1);
        EXPECT_TRUE(CameraController::stop);
        EXPECT_TRUE(c.areaOn());
        EXPECT_EQ(c.box().size().x, 2.f);
        EXPECT_EQ(c.box().offset().x, 0.5f);
        EXPECT_FALSE(c.item->isAllowToDrag) << "freed only after 0.1 s";
        c.room.up({0, 0});
        EXPECT_FALSE(CameraController::stop) << "the stop at touch end releases the camera";
        c.room.seconds(0.1f);
        EXPECT_TRUE(c.item->isAllowToDrag);

        c.room.tap({0.2f, 0.2f});
        EXPECT_EQ(c.locker->CurrentState(), lockerState::close);
        EXPECT_EQ(timesPlayed(c.room, "close"), 1);
        EXPECT_FALSE(c.item->isAllowToDrag);
        EXPECT_FALSE(c.areaOn());
        EXPECT_EQ(c.box().size().x, 1.f);
        EXPECT_EQ(c.box().offset().x, 0.f);
        if (c.inner) { EXPECT_TRUE(c.inner->isAllowToDrag); }
    }
}

// An item that was not draggable from the scene becomes draggable once the locker opens.
TEST(Locker, OpeningFreesEveryItemWhateverItsFlag) {
    Cupboard c({.itemDraggable = false});
    c.room.tap({0, 0});
    c.room.seconds(0.1f);
    EXPECT_TRUE(c.item->isAllowToDrag);
}

// Hiding lockers hide their areas while closed and show them at once when opened; the object
// variant swaps its two looks; the sprite variant sits one sorting order below the scene's
// while closed.
TEST(Locker, LooksAndHiding) {
    Cupboard hiding({.hide = true});
    EXPECT_FALSE(hiding.area->activeSelf());
    hiding.room.tap({0, 0});
    EXPECT_TRUE(hiding.area->activeSelf());

    Cupboard sprite;
    EXPECT_EQ(sprite.order(), 9);
    sprite.room.tap({0, 0});
    EXPECT_EQ(sprite.order(), 10);
    sprite.room.tap({0, 0});
    EXPECT_EQ(sprite.order(), 9);

    Cupboard objects({.spriteVariant = false});
    EXPECT_TRUE(objects.closedLook->activeSelf());
    EXPECT_FALSE(objects.openLook->activeSelf());
    objects.room.tap({0, 0});
    EXPECT_FALSE(objects.closedLook->activeSelf());
    EXPECT_TRUE(objects.openLook->activeSelf());
}

// Refused taps change nothing: while an item is dragged, and while the interaction lock
// holds the locker.
TEST(Locker, RefusesTapsWhileDraggingOrLocked) {
    Cupboard c;
    auto* ball = c.room.draggable("Ball", {4, 0});
    c.room.down({4, 0});
    ASSERT_EQ(ItemMover::selectedItem.get(), &ball->object());
    c.locker->StartActivity();  // a second finger's tap would reach it this way
    EXPECT_EQ(c.locker->CurrentState(), lockerState::close);
    c.room.up({4, 0});
    c.room.seconds(0.1f);

    auto* lock = c.room.built("Lock", [&](stage::SceneObject& o) {
        o.addComponent<EnableDisableItems>()->lockers.emplace_back(c.cupboard);
    })->getComponent<EnableDisableItems>();
    lock->DisableInteractiveItems();
    c.room.tap({0, 0});
    EXPECT_EQ(c.locker->CurrentState(), lockerState::close);
    EXPECT_EQ(timesPlayed(c.room, "open"), 0);
    lock->EnableInteractiveItems();
    c.room.tap({0, 0});
    EXPECT_EQ(c.locker->CurrentState(), lockerState::open);
}

// A close within 0.1 s of the open: the pending release finds the locker closed and keeps
// its items locked.
TEST(Locker, QuickCloseKeepsItemsLocked) {
    Cupboard c;
    c.locker->StartActivity();
    c.room.frames();
    c.locker->StartActivity();
    c.room.seconds(0.2f);
    EXPECT_EQ(c.locker->CurrentState(), lockerState::close);
    EXPECT_FALSE(c.item->isAllowToDrag);
}

namespace {

// A door at (0, 0) with its two looks and the way on behind it.
struct Door {
    Room room{kDt};
    DoorScript* door = nullptr;
    stage::SceneObject* way = nullptr;

    explicit Door(bool left) {
        room.buildCore();
        stage::SceneObject* o = room.pickable("Door", {0, 0}, 5);
        way = room.pickable("Hall", {0, 6}, 1);
        way->getComponent<stage::Collider2D>()->setEnabled(false);
        way->setActive(false);
        door = o->addComponent<DoorScript>();
        door->doorOpen = room.rt.scenes().createObject("Open", &o->transform());
        door->doorClose = room.rt.scenes().createObject("Closed", &o->transform());
        door->nextButton = way;
        door->openSound = clip("door_open");
        door->closeSound = clip("door_close");
        door->isLeftDoor = left;
        room.frames();
    }
    stage::BoxCollider2D& box() { return *door->object().getComponent<stage::BoxCollider2D>(); }
    bool wayTappable() { return way->activeInHierarchy() && way->getComponent<stage::Collider2D>()->enabled(); }
};

void expectShape(stage::BoxCollider2D& box, stage::Vec2 size, stage::Vec2 offset) {
    EXPECT_NEAR(box.size().x, size.x, 1e-6f);
    EXPECT_NEAR(box.size().y, size.y, 1e-6f);
    EXPECT_NEAR(box.offset().x, offset.x, 1e-6f);
    EXPECT_NEAR(box.offset().y, offset.y, 1e-6f);
}

} // namespace

// A tap opens the door: the open look, its sound, the open tap area of its side, and the way
// on, tappable 0.5 s later; the next tap closes it and the way on is no longer tappable.
TEST(Door, OpensOntoTheWayOn) {
    struct Case { bool left; stage::Vec2 size, offset; };
    for (const Case& k : {Case{false, {1.76f, 4.5f}, {1.78f, -0.08f}}, Case{true, {1.53f, 5.39f}, {-1.55f, 0.47f}}}) {
        SCOPED_TRACE(k.left ? "left door" : "right door");
        Door d(k.left);
        expectShape(d.box(), {2.54f, 5}, {0, 0});
        d.room.tap({0, 0});
        EXPECT_TRUE(d.door->doorOpen->activeSelf());
        EXPECT_FALSE(d.door->doorClose->activeSelf());
        EXPECT_EQ(timesPlayed(d.room, "door_open"), 1);
        expectShape(d.box(), k.size, k.offset);
        EXPECT_TRUE(d.way->activeSelf());
        d.room.seconds(0.3f);
        EXPECT_FALSE(d.wayTappable());
        d.room.seconds(0.25f);
        EXPECT_TRUE(d.wayTappable());

        d.door->StartActivity();
        EXPECT_TRUE(d.door->doorClose->activeSelf());
        EXPECT_FALSE(d.door->doorOpen->activeSelf());
        EXPECT_EQ(timesPlayed(d.room, "door_close"), 1);
        expectShape(d.box(), {2.07f, 4.25f}, {0, 0});
        EXPECT_FALSE(d.wayTappable());
        EXPECT_TRUE(d.way->activeSelf());
    }
}

// A door closed again before the way on became tappable keeps it untappable.
TEST(Door, QuickCloseKeepsTheWayShut) {
    Door d(false);
    d.door->StartActivity();
    d.room.seconds(0.2f);
    d.door->StartActivity();
    d.room.seconds(0.5f);
    EXPECT_FALSE(d.door->IsOpen());
    EXPECT_FALSE(d.wayTappable());
}

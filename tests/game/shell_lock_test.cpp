// The interaction lock: what it switches off, what it restores, and how locks nest.
#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "game/activities/LockerObject.h"
#include "game/shell/EnableDisableItems.h"
#include "tests/game/room.h"

using game_test::Room;

namespace {

// Frames of 0.01 s.
constexpr float kDt = 0.01f;

// One entry of each list, each either on or off before the lock.
struct LockRoom {
    Room room{kDt};
    EnableDisableItems* lock = nullptr;
    stage::SceneObject* canvas = nullptr;

    LockRoom() {
        room.buildCore();
        canvas = room.rt.scenes().createObject("Canvas");
        canvas->addComponent<stage::Canvas>();
        canvas->addComponent<stage::UiRect>();
        room.built("Lock", [&](stage::SceneObject& o) { lock = o.addComponent<EnableDisableItems>(); });
    }
    stage::SceneObject* tapTarget(bool on) {
        auto* o = room.pickable("tap", {0, 0}, 0);
        o->getComponent<stage::Collider2D>()->setEnabled(on);
        lock->tapObject.emplace_back(o);
        return o;
    }
    Interactable* item(bool draggable, bool character = false) {
        auto* it = room.draggable(character ? "character" : "item", {2, 0});
        it->isAllowToDrag = draggable;
        (character ? lock->characterObject : lock->dragObject).emplace_back(&it->object());
        return it;
    }
    LockerObject* locker(bool enabled) {
        auto* o = room.pickable("locker", {-2, 0}, 0);
        auto* l = o->addComponent<LockerObject>();
        l->setEnabled(enabled);
        lock->lockers.emplace_back(o);
        return l;
    }
    stage::SceneObject* ui(const std::string& name, const std::string& tag = "Untagged",
                           stage::Transform* parent = nullptr, bool withButton = true) {
        auto* o = room.rt.scenes().createObject(name, parent ? parent : &canvas->transform());
        o->tag = tag;
        o->addComponent<stage::UiRect>();
        o->addComponent<stage::UiImage>();
        if (withButton) o->addComponent<stage::Button>();
        return o;
    }
    stage::SceneObject* button(const std::string& name, bool interactable, const std::string& tag = "Untagged") {
        auto* o = ui(name, tag);
        o->getComponent<stage::Button>()->interactable = interactable;
        lock->buttons.emplace_back(o);
        return o;
    }
};

float alpha(stage::SceneObject* o) { return o->getComponent<stage::UiImage>()->color.a; }
bool interactable(stage::SceneObject* o) { return o->getComponent<stage::Button>()->interactable; }
bool colliderOn(stage::SceneObject* o) { return o->getComponent<stage::Collider2D>()->enabled(); }

} // namespace

// Each kind of entry, on or off before the lock: every entry is off while locked, and the
// unlock turns back on exactly those that were on.
TEST(InteractionLock, RestoresOnlyWhatItSwitchedOff) {
    for (bool before : {true, false}) {
        SCOPED_TRACE(before ? "on before the lock" : "off before the lock");
        LockRoom r;
        auto* tap = r.tapTarget(before);
        auto* item = r.item(before);
        auto* character = r.item(before, true);
        auto* locker = r.locker(before);
        auto* button = r.button("Play", before);
        auto* image = r.ui("Banner", "Untagged", nullptr, false);
        image->setActive(before);
        r.lock->uiImages.emplace_back(image);

        r.lock->DisableInteractiveItems();
        EXPECT_FALSE(colliderOn(tap));
        EXPECT_FALSE(item->isAllowToDrag);
        EXPECT_FALSE(character->isAllowToDrag);
        EXPECT_FALSE(locker->enabled());
        EXPECT_FALSE(interactable(button));
        EXPECT_EQ(alpha(button), 0.f);
        EXPECT_FALSE(image->activeSelf());

        r.lock->EnableInteractiveItems();
        EXPECT_EQ(colliderOn(tap), before);
        EXPECT_EQ(item->isAllowToDrag, before);
        EXPECT_EQ(character->isAllowToDrag, before);
        EXPECT_EQ(locker->enabled(), before);
        EXPECT_EQ(interactable(button), before);
        EXPECT_EQ(alpha(button), before ? 1.f : 0.f) << "a button off before the lock stays invisible";
        EXPECT_EQ(image->activeSelf(), before);
    }
}

// Nested locks: the inner unlock changes nothing; the outer one restores the state from
// before the outer lock (an item that was not draggable stays so). An unlock without a lock
// turns nothing on.
TEST(InteractionLock, NestedLocksRestoreTheStateBeforeTheOuterLock) {
    LockRoom r;
    auto* was = r.item(true);
    auto* wasNot = r.item(false);
    auto* tap = r.tapTarget(false);

    r.lock->EnableInteractiveItems();
    EXPECT_FALSE(wasNot->isAllowToDrag) << "an unlock without a lock turns nothing on";
    EXPECT_FALSE(colliderOn(tap));
    EXPECT_EQ(r.lock->lockDepth(), 0);

    r.lock->DisableInteractiveItems();
    r.lock->DisableInteractiveItems();
    r.lock->EnableInteractiveItems();
    EXPECT_FALSE(was->isAllowToDrag) << "still locked after the inner unlock";
    EXPECT_EQ(r.lock->lockDepth(), 1);

    r.lock->EnableInteractiveItems();
    EXPECT_TRUE(was->isAllowToDrag);
    EXPECT_FALSE(wasNot->isAllowToDrag);
    EXPECT_FALSE(colliderOn(tap));
    EXPECT_EQ(r.lock->lockDepth(), 0);
}

// Buttons by name and tag: a lock icon on a button hides with it, a free-standing one stays
// visible; "RewardedVideoButton" goes inactive; a "DropDownButton" shows again at the unlock
// even when it was not interactive before.
TEST(InteractionLock, ButtonsByTagAndName) {
    LockRoom r;
    auto* settings = r.button("Settings", true);
    auto* onButton = r.ui("Lock", "lock", &settings->transform(), false);
    r.lock->buttons.emplace_back(onButton);
    auto* alone = r.ui("Lock alone", "lock", nullptr, false);
    r.lock->buttons.emplace_back(alone);
    auto* rewarded = r.button("RewardedVideoButton", true);
    auto* dropDown = r.button("Menu", false, "DropDownButton");

    r.lock->DisableInteractiveItems();
    EXPECT_EQ(alpha(onButton), 0.f);
    EXPECT_EQ(alpha(alone), 1.f);
    EXPECT_FALSE(rewarded->activeSelf());
    EXPECT_EQ(alpha(dropDown), 0.f);

    r.lock->EnableInteractiveItems();
    EXPECT_EQ(alpha(onButton), 1.f);
    EXPECT_TRUE(rewarded->activeSelf());
    EXPECT_TRUE(interactable(rewarded));
    EXPECT_EQ(alpha(dropDown), 1.f);
    EXPECT_FALSE(interactable(dropDown));
}

// The camera controller is switched with the lock when asked.
TEST(InteractionLock, CameraControllerFollowsTheLock) {
    LockRoom r;
    auto* cam = r.room.camera->object().addComponent<CameraController>();
    r.lock->hasCameraController = true;
    r.lock->DisableInteractiveItems();
    EXPECT_FALSE(cam->enabled());
    r.lock->EnableInteractiveItems();
    EXPECT_TRUE(cam->enabled());
}

// A behaviour that switches a listed thing while the lock is held (a show that ends, a pour
// that finishes) leaves it off, and the lock's unlock carries the switch out: on, it is on
// after the unlock; off, it stays off. A thing the lock does not list, and any switch without
// a lock held, changes at once.
TEST(InteractionLock, SwitchesUnderTheLockWaitForTheUnlock) {
    for (bool before : {true, false})
        for (bool switchedTo : {true, false}) {
            SCOPED_TRACE(std::string(before ? "on" : "off") + " before the lock, switched " + (switchedTo ? "on" : "off"));
            LockRoom r;
            auto* tap = r.tapTarget(before);
            auto* item = r.item(before);
            auto* character = r.item(before, true);
            auto* loose = r.room.pickable("loose", {4, 0}, 0);
            loose->getComponent<stage::Collider2D>()->setEnabled(!switchedTo);

            r.lock->DisableInteractiveItems();
            r.lock->DisableInteractiveItems();
            EnableDisableItems::setTapCollider(*tap->getComponent<stage::Collider2D>(), switchedTo);
            EnableDisableItems::setDraggable(*item, switchedTo);
            EnableDisableItems::setDraggable(*character, switchedTo);
            EnableDisableItems::setTapCollider(*loose->getComponent<stage::Collider2D>(), switchedTo);
            EXPECT_FALSE(colliderOn(tap));
            EXPECT_FALSE(item->isAllowToDrag);
            EXPECT_FALSE(character->isAllowToDrag);
            EXPECT_EQ(colliderOn(loose), switchedTo) << "not the lock's";

            r.lock->EnableInteractiveItems();
            EXPECT_FALSE(colliderOn(tap)) << "an inner unlock still holds";
            r.lock->EnableInteractiveItems();
            EXPECT_EQ(colliderOn(tap), switchedTo);
            EXPECT_EQ(item->isAllowToDrag, switchedTo);
            EXPECT_EQ(character->isAllowToDrag, switchedTo);

            EnableDisableItems::setTapCollider(*tap->getComponent<stage::Collider2D>(), !switchedTo);
            EnableDisableItems::setDraggable(*item, !switchedTo);
            EXPECT_EQ(colliderOn(tap), !switchedTo) << "unlocked: at once";
            EXPECT_EQ(item->isAllowToDrag, !switchedTo);
        }
}

// Each house room's interaction lock lists every interactive thing of the room, so that a
// popup or a scene change leaves nothing of it answering: every object with a tap activity
// (its collider) or a locker, every item, every character and the bar's button; and each
// entry carries what its list switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "game/activities/LockerObject.h"
#include "game/characters/CharacterBarController.h"
#include "game/characters/CharacterManager.h"
#include "game/core/TapActivities.h"
#include "game/shell/EnableDisableItems.h"
#include "engine/render/camera.h"
#include "tests/game/room.h"

using game_test::Room;

namespace {

bool listed(const std::vector<stage::Ref<stage::SceneObject>>& list, const stage::SceneObject& o) {
    return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return entry.get() == &o; });
}

bool hasTapActivity(const stage::SceneObject& o) {
    for (const TapActivities::Slot& slot : TapActivities::program().starts())
        if (slot.registered() && slot.find(o)) return true;
    return false;
}

class RoomLock : public ::testing::TestWithParam<const char*> {};

TEST_P(RoomLock, ListsEveryInteractiveThing) {
    Room room;
    ASSERT_TRUE(room.loadScene(GetParam())) << room.error->text();
    EnableDisableItems* lock = EnableDisableItems::instance.get();
    ASSERT_NE(lock, nullptr);

    int tapThings = 0, items = 0, characters = 0;
    for (stage::SceneObject* o : room.all()) {
        const std::string path = o->transform().path();
        if (o->getComponent<LockerObject>()) {
            EXPECT_TRUE(listed(lock->lockers, *o)) << path << " is a locker";
        } else if (hasTapActivity(*o)) {
            ++tapThings;
            EXPECT_TRUE(listed(lock->tapObject, *o)) << path << " answers a tap";
        }
        if (o->getComponent<CharacterManager>()) {
            ++characters;
            EXPECT_TRUE(listed(lock->characterObject, *o)) << path << " is a character";
        } else if (o->getComponent<Interactable>()) {
            ++items;
            EXPECT_TRUE(listed(lock->dragObject, *o)) << path << " can be dragged";
        }
        if (o->name == "Family Button") {
            EXPECT_TRUE(listed(lock->buttons, *o)) << path << " opens the bar";
        }
    }
    EXPECT_GT(tapThings, 0);
    EXPECT_GT(items, 0);
    EXPECT_EQ(characters, 6);

    for (const auto& entry : lock->tapObject) {
        ASSERT_TRUE(entry.get());
        EXPECT_TRUE(entry->getComponent<stage::Collider2D>()) << entry->transform().path();
    }
    for (const auto& entry : lock->buttons) {
        ASSERT_TRUE(entry.get());
        EXPECT_TRUE(entry->getComponent<stage::Button>()) << entry->transform().path();
    }
}

// A bar that finishes opening while the room is locked (a popup, the number game's show)
// lends nobody: a character cannot be dragged out and the bar does not scroll; the unlock
// frees everyone but the locked character.
TEST_P(RoomLock, TheBarLendsNobodyWhileLocked) {
    Room room;
    ASSERT_TRUE(room.loadScene(GetParam())) << room.error->text();
    room.seconds(1);
    CharacterBarController& bar = *CharacterBarController::instance;
    EnableDisableItems& lock = *EnableDisableItems::instance;
    bar.PanelButtonFunction();
    room.seconds(0.2f);
    lock.DisableInteractiveItems();
    room.seconds(1);
    ASSERT_TRUE(bar.isCharacterPanelOpen);

    const float barX = bar.transform().localPosition().x;
    const stage::Vec3 dad = room.obj("Dad").transform().position();
    room.down(dad + stage::Vec3(0, 0.5f, 0));
    room.move(dad + stage::Vec3(1, 2, 0));
    room.move(dad + stage::Vec3(2, 4, 0));
    room.up(dad + stage::Vec3(2, 4, 0));
    room.seconds(0.5f);
    EXPECT_TRUE(room.get<CharacterManager>("Dad").isInCharacterBar);
    EXPECT_EQ(bar.transform().localPosition().x, barX) << "no scroll under the lock";
    for (const auto& entry : lock.characterObject)
        EXPECT_FALSE(entry->getComponent<Interactable>()->isAllowToDrag) << entry->name;

    lock.EnableInteractiveItems();
    for (const auto& entry : lock.characterObject)
        EXPECT_EQ(entry->getComponent<Interactable>()->isAllowToDrag, entry->name != "Grandpa") << entry->name;
    room.down(dad + stage::Vec3(0, 0.5f, 0));
    room.move(dad + stage::Vec3(1, 2, 0));
    room.move(dad + stage::Vec3(2, 4, 0));
    room.up(dad + stage::Vec3(2, 4, 0));
    room.seconds(1);
    EXPECT_FALSE(room.get<CharacterManager>("Dad").isInCharacterBar) << "unlocked, Dad comes out";
}

INSTANTIATE_TEST_SUITE_P(HouseRooms, RoomLock, ::testing::Values("4-Lounge", "5-Bedroom"),
                         [](const auto& test) { return std::string(test.param).substr(2); });

} // namespace

/*
 * Switches the listed things of a room off together and later back on, by index. switchOff notes
 * in one record per list which entries were off already, switchOn skips the noted entries, and
 * clearRecords empties the notes for the next lock. lockDepth_ decides when this happens: records
 * are taken on the way from 0 to 1 and used on the way back to 0. In between, setTapCollider and
 * setDraggable edit the records instead of the things. Since records hold positions, the lists
 * must keep their order while a lock is held.
 */
#include "game/shell/EnableDisableItems.h"

#include <algorithm>
#include <string>

#include "engine/content/describe.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/activities/LockerObject.h"
#include "game/core/GameStatics.h"
#include "game/interactables/Interactable.h"
#include "game/scenery/CameraController.h"

namespace {

// Both colours are white and differ only in alpha. setImageColor replaces the whole colour, so a
// listed image that is shown again is plain white, whatever tint it had.
constexpr stage::Color kShown{1, 1, 1, 1};
constexpr stage::Color kHidden{1, 1, 1, 0};

// Linear search, because a record need not be sorted: keepForUnlock appends at the end.
bool recorded(const std::vector<int>& record, std::size_t index) {
    return std::find(record.begin(), record.end(), static_cast<int>(index)) != record.end();
}

// Notes in `record` whether entry `index` is to stay off at the unlock.
void keepForUnlock(std::vector<int>& record, int index, bool on) {
    // An index stands in a record at most once, so one erase is enough to free the entry for the
    // unlock. With the record {2, 5}, switching 2 on leaves {5}, and switching 5 off changes
    // nothing.
    auto found = std::find(record.begin(), record.end(), index);
    if (on && found != record.end()) record.erase(found);
    if (!on && found == record.end()) record.push_back(index);
}

void setImageColor(stage::SceneObject& o, const stage::Color& c) {
    if (auto* image = o.getComponent<stage::UiImage>()) image->color = c;
}

} // namespace

void EnableDisableItems::onCreate() { instance = this; }

void EnableDisableItems::onStart() {
    // Without the flag the device setting stays as it was found; it is not switched on here.
    if (!disableMutliTouch) return;
    if (auto* input = runtime().system<stage::Input>()) input->multiTouchEnabled = false;
}

// Lists are told apart by the address of the name, not its text, so a caller must pass the same
// long-lived pointer each time. Further entries of a list already reported stay silent.
void EnableDisableItems::reportMissing(const char* list, std::size_t index, const char* what) {
    if (std::find(toldMissing_.begin(), toldMissing_.end(), list) != toldMissing_.end()) return;
    toldMissing_.push_back(list);
    runtime().log.write("EnableDisableItems: " + std::string(list) + "[" + std::to_string(index) + "] has no " +
                        what + ", it is left as it is");
}

void EnableDisableItems::DisableInteractiveItems() {
    // A nested lock records nothing: the outermost lock's records say what to restore. It
    // still switches everything off, in case something was switched on meanwhile.
    switchOff(lockDepth_ == 0);
    // Raised after switchOff, whose argument needs the depth from before this lock.
    ++lockDepth_;
}

// Two Disable calls and two Enable calls take lockDepth_ through 1, 2, 1, 0, and only the last
// call gets as far as switchOn.
void EnableDisableItems::EnableInteractiveItems() {
    // Without this guard an unmatched call would run switchOn with empty records and turn on
    // everything listed; the depth would also drop to -1, so the next lock would record nothing.
    if (lockDepth_ == 0) return;
    if (--lockDepth_ > 0) return;
    switchOn();
    // Must follow switchOn, which reads the records. Notes left behind would keep entries off at
    // the next unlock.
    clearRecords();
}

// Returns -1 both when no lock is held and when the object is not listed; callers treat the two
// alike and change the thing directly. Only the first match is returned, so an object should stand
// once in a list.
int EnableDisableItems::heldIndex(const std::vector<stage::Ref<stage::SceneObject>>& list,
                                  const stage::SceneObject& object) const {
    if (lockDepth_ == 0) return -1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &object) return static_cast<int>(i);
    return -1;
}

void EnableDisableItems::setTapCollider(stage::Collider2D& collider, bool on) {
    if (EnableDisableItems* lock = instance.get()) {
        const int index = lock->heldIndex(lock->tapObject, collider.object());
        // The lock switches an entry's first collider; any other is not the lock's.
        if (index >= 0 && collider.object().getComponent<stage::Collider2D>() == &collider) {
            // Say tapObject[3] was off when the lock was taken, so 3 is noted. Switching it on now
            // removes the 3, and the unlock then enables the collider.
            keepForUnlock(lock->tapObjectWhichAreFalse, index, on);
            return;
        }
    }
    collider.setEnabled(on);
}

void EnableDisableItems::setDraggable(Interactable& item, bool on) {
    if (EnableDisableItems* lock = instance.get()) {
        // Both lists are searched, because an item may stand in both and switchOn turns it on if
        // either record lacks it. Switching it off therefore has to be noted in each.
        bool listed = false;
        if (const int index = lock->heldIndex(lock->dragObject, item.object()); index >= 0) {
            keepForUnlock(lock->dragObjectWhichAreFalse, index, on);
            listed = true;
        }
        if (const int index = lock->heldIndex(lock->characterObject, item.object()); index >= 0) {
            keepForUnlock(lock->characterObjectWhichAreFalse, index, on);
            listed = true;
        }
        if (listed) return;
    }
    item.isAllowToDrag = on;
}

// Each step reads the old state before overwriting it, since afterwards everything looks off. Pass
// true for record only while the records are empty, or indexes would be noted twice.
void EnableDisableItems::switchOff(bool record) {
    for (std::size_t i = 0; i < tapObject.size(); ++i) {
        stage::SceneObject* o = tapObject[i].get();
        if (!o) continue;
        auto* collider = o->getComponent<stage::Collider2D>();
        if (!collider) { reportMissing("tapObject", i, "2D collider"); continue; }
        if (record && !collider->enabled()) tapObjectWhichAreFalse.push_back(static_cast<int>(i));
        collider->setEnabled(false);
    }
    auto items = [&](std::vector<stage::Ref<stage::SceneObject>>& list, std::vector<int>& rec, const char* name) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            stage::SceneObject* o = list[i].get();
            if (!o) continue;
            auto* item = o->getComponent<Interactable>();
            if (!item) { reportMissing(name, i, "Interactable"); continue; }
            if (record && !item->isAllowToDrag) rec.push_back(static_cast<int>(i));
            item->isAllowToDrag = false;
        }
    };
    // An item in both lists that was on gets a note from the second pass only, because the first
    // has just switched it off. At the unlock the dragObject pass finds no note and turns it on
    // again.
    items(dragObject, dragObjectWhichAreFalse, "dragObject");
    items(characterObject, characterObjectWhichAreFalse, "characterObject");
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        stage::SceneObject* o = buttons[i].get();
        if (!o) continue;
        // Unlike the other component lists, a missing Button is not reported, and the entry still
        // goes through the hiding below: a lock icon need not be a button itself.
        if (auto* button = o->getComponent<stage::Button>()) {
            if (record && !button->interactable) buttonsWhichAreFalse.push_back(static_cast<int>(i));
            button->interactable = false;
        }
        if (!o->compareTag("lock")) {
            setImageColor(*o, kHidden);
        } else if (stage::Transform* parent = o->transform().parent()) {
            // A lock icon hides with the button it sits on; a free-standing one stays visible.
            if (parent->object().getComponent<stage::Button>()) setImageColor(*o, kHidden);
        }
        // Its active flag is not noted; the button's interactable note decides at the unlock
        // whether it comes back.
        if (o->name == "RewardedVideoButton") o->setActive(false);
    }
    for (std::size_t i = 0; i < lockers.size(); ++i) {
        stage::SceneObject* o = lockers[i].get();
        if (!o) continue;
        auto* locker = o->getComponent<LockerObject>();
        if (!locker) { reportMissing("lockers", i, "LockerObject"); continue; }
        if (record && !locker->enabled()) lockersObjectWhichAreDisabled.push_back(static_cast<int>(i));
        locker->setEnabled(false);
    }
    for (std::size_t i = 0; i < uiImages.size(); ++i) {
        stage::SceneObject* o = uiImages[i].get();
        if (!o) continue;
        if (record && !o->activeSelf()) uiImagesWhichAreFalse.push_back(static_cast<int>(i));
        o->setActive(false);
    }
    if (hasCameraController)
        if (CameraController* camera = CameraController::instance.get()) camera->setEnabled(false);
}

// Goes through the same lists as switchOff and sets things on unless their index is noted. Entries
// whose object is gone or lacks the component are skipped without a report, as switchOff has
// already made it.
void EnableDisableItems::switchOn() {
    for (std::size_t i = 0; i < tapObject.size(); ++i) {
        stage::SceneObject* o = tapObject[i].get();
        if (!o || recorded(tapObjectWhichAreFalse, i)) continue;
        if (auto* collider = o->getComponent<stage::Collider2D>()) collider->setEnabled(true);
    }
    auto items = [](std::vector<stage::Ref<stage::SceneObject>>& list, const std::vector<int>& rec) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            stage::SceneObject* o = list[i].get();
            if (!o || recorded(rec, i)) continue;
            if (auto* item = o->getComponent<Interactable>()) item->isAllowToDrag = true;
        }
    };
    items(dragObject, dragObjectWhichAreFalse);
    items(characterObject, characterObjectWhichAreFalse);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        stage::SceneObject* o = buttons[i].get();
        if (!o) continue;
        // A noted button stays hidden as well as not interactable. An entry without a Button is
        // never noted, so its image is shown at every final unlock.
        if (!recorded(buttonsWhichAreFalse, i)) {
            if (auto* button = o->getComponent<stage::Button>()) button->interactable = true;
            setImageColor(*o, kShown);
            if (o->name == "RewardedVideoButton") o->setActive(true);
        }
        // Outside the branch above on purpose of order: a noted entry with this tag becomes
        // visible while its button stays not interactable.
        if (o->compareTag("DropDownButton")) setImageColor(*o, kShown);
    }
    for (std::size_t i = 0; i < lockers.size(); ++i) {
        stage::SceneObject* o = lockers[i].get();
        if (!o || recorded(lockersObjectWhichAreDisabled, i)) continue;
        if (auto* locker = o->getComponent<LockerObject>()) locker->setEnabled(true);
    }
    for (std::size_t i = 0; i < uiImages.size(); ++i) {
        stage::SceneObject* o = uiImages[i].get();
        if (o && !recorded(uiImagesWhichAreFalse, i)) o->setActive(true);
    }
    // No note is kept for the camera controller, so the final unlock enables it whatever its state
    // was before the lock.
    if (hasCameraController)
        if (CameraController* camera = CameraController::instance.get()) camera->setEnabled(true);
}

void EnableDisableItems::clearRecords() {
    tapObjectWhichAreFalse.clear();
    dragObjectWhichAreFalse.clear();
    characterObjectWhichAreFalse.clear();
    lockersObjectWhichAreDisabled.clear();
    buttonsWhichAreFalse.clear();
    uiImagesWhichAreFalse.clear();
}

// lockDepth_ and the six records belong together and are all declared as state. A depth above 0
// without its records would make the final unlock switch on things that were off before the lock.
template <class B> void EnableDisableItems::describe(B& b) {
    b.field("tapObject", &EnableDisableItems::tapObject);
    b.state("tapObjectWhichAreFalse", &EnableDisableItems::tapObjectWhichAreFalse);
    b.field("dragObject", &EnableDisableItems::dragObject);
    b.state("dragObjectWhichAreFalse", &EnableDisableItems::dragObjectWhichAreFalse);
    b.field("characterObject", &EnableDisableItems::characterObject);
    b.state("characterObjectWhichAreFalse", &EnableDisableItems::characterObjectWhichAreFalse);
    b.field("lockers", &EnableDisableItems::lockers);
    b.state("lockersObjectWhichAreDisabled", &EnableDisableItems::lockersObjectWhichAreDisabled);
    b.field("buttons", &EnableDisableItems::buttons);
    b.state("buttonsWhichAreFalse", &EnableDisableItems::buttonsWhichAreFalse);
    b.field("uiImages", &EnableDisableItems::uiImages);
    b.state("uiImagesWhichAreFalse", &EnableDisableItems::uiImagesWhichAreFalse);
    b.field("hasCameraController", &EnableDisableItems::hasCameraController);
    b.field("disableMutliTouch", &EnableDisableItems::disableMutliTouch);
    b.state("lockDepth_", &EnableDisableItems::lockDepth_);
    b.op("DisableInteractiveItems", &EnableDisableItems::DisableInteractiveItems);
    b.op("EnableInteractiveItems", &EnableDisableItems::EnableInteractiveItems);
}

STAGE_REGISTER(EnableDisableItems)
PLAYHOUSE_STATICS(EnableDisableItems, EnableDisableItems::instance)

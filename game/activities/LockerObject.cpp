/*
 * Switches a locker between closed and open, and with it the look, the tap area and the access to
 * the items inside. StartActivity and setCurrentState both write currentState first and then call
 * OpenTheLocker or CloseTheLocker, which do the visible work and pass the items to UnlockObjects
 * or LockObjects. Closing locks the items at once, while opening frees them through the delayed
 * ActivateButtons, which checks currentState again. Calling OpenTheLocker alone while currentState
 * is close therefore shows the open look but leaves the items undraggable.
 */
#include "game/activities/LockerObject.h"

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/content/describe.h"
#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/time/delayed_calls.h"
#include "game/activities/TapGuard.h"
#include "game/core/SoundManager.h"
#include "game/core/TapActivities.h"
#include "game/interactables/Interactable.h"
#include "game/interactables/PlacingObjectData.h"
#include "game/scenery/CameraController.h"
#include "game/shell/EnableDisableItems.h"

// Brings the look, the collider and the items in line with the closed state, whatever the scene
// was saved with. For a sprite locker this also lowers the sorting order by one: a saved 5 becomes
// 4 closed, 5 open and 4 closed again.
void LockerObject::onStart() {
    LockObjects();
    currentState = lockerState::close;
    CloseTheLocker();
}

// Applies the look even when the state is unchanged. It skips the tap guard, the sound and the
// camera lock, which belong to taps.
void LockerObject::setCurrentState(lockerState state) {
    currentState = state;
    if (state == lockerState::close)
        CloseTheLocker();
    else
        OpenTheLocker();
}

void LockerObject::StartActivity() {
    // The guard comes before everything else, so a refused tap changes neither the locker nor the
    // camera lock here.
    if (!TapGuardAccepts(*this)) return;
    SoundManager* sound = SoundManager::instance.get();
    if (currentState == lockerState::close) {
        runtime().log.write("contains On Close");
        CameraController::stop = true;
        if (sound) sound->PlayEffect(openingSound);
        currentState = lockerState::open;
        OpenTheLocker();
    } else {
        runtime().log.write("contains On Open");
        CameraController::stop = true;
        if (sound) sound->PlayEffect(closingSound);
        currentState = lockerState::close;
        CloseTheLocker();
    }
}

void LockerObject::StopActivity() { CameraController::stop = false; }

void LockerObject::OpenTheLocker() {
    if (auto* look = object().getComponent<stage::SpriteRenderer>()) {
        look->sprite = openStateImage;
        // The order moves relative to its current value, so opens and closes have to alternate;
        // two opens in a row would raise the sprite by two.
        look->sortingOrder += 1;
    } else {
        if (auto* closed = closeStateObject.get()) closed->setActive(false);
        if (auto* open = openStateObject.get()) open->setActive(true);
    }
    setColliderShape(openOffset, openSize);
    UnlockObjects();
}

void LockerObject::CloseTheLocker() {
    LockObjects();
    if (auto* look = object().getComponent<stage::SpriteRenderer>()) {
        look->sprite = closeStateImage;
        look->sortingOrder -= 1;
    } else {
        if (auto* closed = closeStateObject.get()) closed->setActive(true);
        if (auto* open = openStateObject.get()) open->setActive(false);
    }
    setColliderShape(closeOffset, closeSize);
}

void LockerObject::setColliderShape(stage::Vec2 offset, stage::Vec2 size) {
    auto* box = object().getComponent<stage::BoxCollider2D>();
    // Reached from both opening and closing, so a locker without a box collider would log at every
    // tap if the message were not limited to one.
    if (!box) return reportOnce("box collider");
    box->setOffset(offset);
    box->setSize(size);
}

// Changes only the drag flag of the items, not the areas themselves. Empty references are skipped,
// so a removed area does no harm to the others.
void LockerObject::setItemsDraggable(bool on) {
    for (const auto& ref : arrayOfAreaUnderConsidration) {
        stage::Collider2D* area = ref.get();
        if (!area) continue;
        stage::SceneObject& areaObject = area->object();
        const PlacingObjectData* data = areaObject.getComponent<PlacingObjectData>();
        // An area with points may hold items deeper in its subtree, so the whole subtree is
        // searched, but only active items are found. An area without points, or without the data
        // component, has only its direct children checked.
        if (data && !data->arrayOfPoints.empty()) {
            for (Interactable* item : areaObject.getComponentsInChildren<Interactable>()) EnableDisableItems::setDraggable(*item, on);
        } else {
            for (stage::Transform* child : areaObject.transform().children())
                if (auto* item = child->object().getComponent<Interactable>()) EnableDisableItems::setDraggable(*item, on);
        }
    }
}

void LockerObject::LockObjects() {
    // Must run before the areas are hidden below: the subtree search passes over inactive items,
    // so items in a hidden area would keep their old drag flag.
    setItemsDraggable(false);
    for (const auto& ref : arrayOfAreaUnderConsidration) {
        stage::Collider2D* area = ref.get();
        if (!area) continue;
        area->setEnabled(false);
        if (isToHideAlsoWhenClosed) area->object().setActive(false);
    }
}

void LockerObject::UnlockObjects() {
    // Only schedules the call. The loop below has shown the areas again by the time it runs, so
    // the subtree search then finds their items.
    stage::invoke(*this, "ActivateButtons", 0.1f);
    for (const auto& ref : arrayOfAreaUnderConsidration) {
        stage::Collider2D* area = ref.get();
        if (!area) continue;
        area->setEnabled(true);
        if (isToHideAlsoWhenClosed) area->object().setActive(true);
    }
}

void LockerObject::ActivateButtons() {
    // A close within 0.1 s of the open leaves this call pending; the items of a locker that
    // is closed again stay locked.
    if (currentState != lockerState::open) return;
    setItemsDraggable(true);
}

// One flag covers every value of what, so a locker logs at most one such message in its lifetime.
void LockerObject::reportOnce(const char* what) {
    if (toldMissing_) return;
    toldMissing_ = true;
    runtime().log.write("LockerObject: " + stage::quoteForLog(object().transform().path()) + " has no " + what +
                        ", its tap area keeps its shape");
}

template <class B> void LockerObject::describe(B& b) {
    b.state("currentState", &LockerObject::currentState);
    b.field("arrayOfAreaUnderConsidration", &LockerObject::arrayOfAreaUnderConsidration);
    b.field("isToHideAlsoWhenClosed", &LockerObject::isToHideAlsoWhenClosed);
    b.field("openStateImage", &LockerObject::openStateImage);
    b.field("closeStateImage", &LockerObject::closeStateImage);
    b.field("openStateObject", &LockerObject::openStateObject);
    b.field("closeStateObject", &LockerObject::closeStateObject);
    b.field("openOffset", &LockerObject::openOffset);
    b.field("openSize", &LockerObject::openSize);
    b.field("closeOffset", &LockerObject::closeOffset);
    b.field("closeSize", &LockerObject::closeSize);
    b.field("openingSound", &LockerObject::openingSound);
    b.field("closingSound", &LockerObject::closingSound);
    b.op("StartActivity", &LockerObject::StartActivity);
    b.op("StopActivity", &LockerObject::StopActivity);
    b.op("OpenTheLocker", &LockerObject::OpenTheLocker);
    b.op("CloseTheLocker", &LockerObject::CloseTheLocker);
    b.op("LockObjects", &LockerObject::LockObjects);
    b.op("UnlockObjects", &LockerObject::UnlockObjects);
    // UnlockObjects passes this same string to stage::invoke, so both have to change together.
    b.op("ActivateButtons", &LockerObject::ActivateButtons);
}

STAGE_REGISTER(LockerObject)
PLAYHOUSE_TAP_ACTIVITY(LockerObject)

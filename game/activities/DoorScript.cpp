/*
 * Toggles a door between its closed and open looks on each tap, with a sound and a new shape for
 * the tap area. isDoorOpened picks the direction in StartActivity and is read again by the delayed
 * ActivateButton, so it has to be up to date before that call runs. StopActivity undoes the camera
 * lock that StartActivity sets in both directions. Objects, colliders and the sound manager are
 * looked up at each use, and a missing one only drops its own part of the effect.
 */
#include "game/activities/DoorScript.h"

#include "engine/audio/audio_clip.h"
#include "engine/content/describe.h"
#include "engine/physics/box_collider.h"
#include "engine/runtime.h"
#include "engine/time/delayed_calls.h"
#include "game/core/SoundManager.h"
#include "game/core/TapActivities.h"
#include "game/scenery/CameraController.h"
#include "game/shell/EnableDisableItems.h"

// Resets only the flag and the tap area. The two looks and nextButton stay as the scene has them,
// so the scene must start with the closed look showing.
void DoorScript::onStart() {
    isDoorOpened = false;
    setColliderShape(2.54f, 5, 0, 0);
}

void DoorScript::setColliderShape(float width, float height, float offsetX, float offsetY) {
    if (auto* box = object().getComponent<stage::BoxCollider2D>()) {
        box->setSize({width, height});
        box->setOffset({offsetX, offsetY});
    }
}

void DoorScript::StartActivity() {
    CameraController::stop = true;
    SoundManager* sound = SoundManager::instance.get();
    if (isDoorOpened) {
        if (auto* closed = doorClose.get()) closed->setActive(true);
        if (auto* open = doorOpen.get()) open->setActive(false);
        if (auto* way = nextButton.get())
            if (auto* c = way->getComponent<stage::Collider2D>()) EnableDisableItems::setTapCollider(*c, false);
        if (sound) sound->PlayEffect(closeSound);
        setColliderShape(2.07f, 4.25f, 0, 0);
        isDoorOpened = false;
    } else {
        if (auto* closed = doorClose.get()) closed->setActive(false);
        if (auto* open = doorOpen.get()) open->setActive(true);
        // Shows the way on without touching its collider. After an earlier close that collider is
        // still off, and ActivateButton is what turns it on again.
        if (auto* way = nextButton.get()) way->setActive(true);
        stage::invoke(*this, "ActivateButton", 0.5f);
        if (sound) sound->PlayEffect(openSound);
        if (isLeftDoor)
            setColliderShape(1.53f, 5.39f, -1.55f, 0.47f);
        else
            setColliderShape(1.76f, 4.5f, 1.78f, -0.08f);
        isDoorOpened = true;
    }
}

void DoorScript::StopActivity() { CameraController::stop = false; }

void DoorScript::ActivateButton() {
    // A door closed again within the 0.5 s keeps its way on untappable.
    if (!isDoorOpened) return;
    if (auto* way = nextButton.get())
        if (auto* c = way->getComponent<stage::Collider2D>()) EnableDisableItems::setTapCollider(*c, true);
}

template <class B> void DoorScript::describe(B& b) {
    b.field("doorOpen", &DoorScript::doorOpen);
    b.field("doorClose", &DoorScript::doorClose);
    b.field("nextButton", &DoorScript::nextButton);
    b.field("openSound", &DoorScript::openSound);
    b.field("closeSound", &DoorScript::closeSound);
    b.field("isLeftDoor", &DoorScript::isLeftDoor);
    b.state("isDoorOpened", &DoorScript::isDoorOpened);
    b.op("StartActivity", &DoorScript::StartActivity);
    b.op("StopActivity", &DoorScript::StopActivity);
    // StartActivity passes this same string to stage::invoke, so the two must be renamed together.
    b.op("ActivateButton", &DoorScript::ActivateButton);
}

STAGE_REGISTER(DoorScript)
PLAYHOUSE_TAP_ACTIVITY(DoorScript)

/*
 * Switches a wheel between standing still and spinning by writing the speed of a wheel_rotator
 * found once in onStart. StartActivity flips is_stop at each tap and sets the camera lock, which
 * StopActivity releases. Without a wheel the click, the lock and the flag still work.
 */
#include "game/activities/Stop_wheel.h"

#include <vector>

#include "engine/content/describe.h"
#include "engine/runtime.h"
#include "game/activities/wheel_rotator.h"
#include "game/core/SoundManager.h"
#include "game/core/TapActivities.h"
#include "game/scenery/CameraController.h"

void Stop_wheel::onStart() {
    std::vector<stage::SceneObject*> all;
    runtime().scenes().collectAll(all);
    // Objects that are dead or inactive at this moment are passed over, so a wheel activated later
    // is not picked up. With several wheels, the order of the collected list decides.
    for (stage::SceneObject* o : all)
        if (o->alive() && o->activeInHierarchy())
            if (auto* wheel = o->getComponent<wheel_rotator>()) {
                main_obj = wheel;
                return;
            }
    runtime().log.write("Stop_wheel: no wheel_rotator in the scene, taps only click");
}

void Stop_wheel::StartActivity() {
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayEffect(sound->buttonClick);
    CameraController::stop = true;
    wheel_rotator* wheel = main_obj.get();
    if (is_stop) {
        if (wheel) wheel->speed = kSpinSpeed;
        is_stop = false;
    } else {
        if (wheel) wheel->speed = 0;
        is_stop = true;
    }
}

void Stop_wheel::StopActivity() { CameraController::stop = false; }

template <class B> void Stop_wheel::describe(B& b) {
    b.state("main_obj", &Stop_wheel::main_obj);
    b.state("is_stop", &Stop_wheel::is_stop);
    b.op("StartActivity", &Stop_wheel::StartActivity);
    b.op("StopActivity", &Stop_wheel::StopActivity);
}

STAGE_REGISTER(Stop_wheel)
PLAYHOUSE_TAP_ACTIVITY(Stop_wheel)

/*
 * Forwards a tap on this object to the ClosetScript on parentObject, which does the switching.
 */
#include "game/characters/ClosetTapScript.h"

#include "engine/content/describe.h"
#include "engine/device/log.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "game/characters/ClosetScript.h"
#include "game/core/TapActivities.h"
#include "game/scenery/CameraController.h"

void ClosetTapScript::StartActivity() {
    // Set before the closet is looked up, so the camera flag is raised even when the tap finds no
    // closet and returns early.
    CameraController::stop = true;
    stage::SceneObject* closet = parentObject.get();
    ClosetScript* script = closet ? closet->getComponent<ClosetScript>() : nullptr;
    // One test covers both an empty parentObject and an object without a ClosetScript, because a
    // missing object also leaves script null.
    if (!script) {
        const std::string line = "ClosetTapScript: " + stage::quoteForLog(object().name) +
                                 " has no parentObject with a ClosetScript; the tap does nothing";
        runtime().log.writeOnce(line);
        return;
    }
    script->ClosetState();
}

// Nothing to undo on the closet: its open or closed state outlasts the touch.
void ClosetTapScript::StopActivity() {}

template <class B> void ClosetTapScript::describe(B& b) {
    b.field("parentObject", &ClosetTapScript::parentObject);
    b.op("StartActivity", &ClosetTapScript::StartActivity);
    b.op("StopActivity", &ClosetTapScript::StopActivity);
}

STAGE_REGISTER(ClosetTapScript)
PLAYHOUSE_TAP_ACTIVITY(ClosetTapScript)

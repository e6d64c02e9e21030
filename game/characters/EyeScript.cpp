/*
 * Keeps an eyelid blinking through two methods that each set the lid and then schedule the other
 * by name. onStart sets off the cycle, and nothing here ends it.
 */
#include "game/characters/EyeScript.h"

#include "engine/content/describe.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "engine/time/delayed_calls.h"
#include "engine/ui/image.h"

void EyeScript::onStart() { OpenEyeLid(); }

void EyeScript::showLid(bool shown) {
    // The sprite renderer wins when both flags are set. A missing component is skipped without
    // stopping the blinking.
    if (IsSpriteRendererBased) {
        if (auto* lid = object().getComponent<stage::SpriteRenderer>()) lid->setEnabled(shown);
    } else if (IsImageBased) {
        if (auto* lid = object().getComponent<stage::UiImage>()) lid->setEnabled(shown);
    }
}

void EyeScript::OpenEyeLid() {
    showLid(false);
    // A new delay is drawn for every blink: with 2 and 5 the lid stays hidden between 2 and 5
    // seconds. The method is named by a string, so renaming it means changing this too.
    stage::invoke(*this, "CloseEyeLid", runtime().random.range(minDelay, maxDelay));
}

void EyeScript::CloseEyeLid() {
    showLid(true);
    stage::invoke(*this, "OpenEyeLid", kClosedSeconds);
}

template <class B> void EyeScript::describe(B& b) {
    b.field("minDelay", &EyeScript::minDelay);
    b.field("maxDelay", &EyeScript::maxDelay);
    b.field("IsSpriteRendererBased", &EyeScript::IsSpriteRendererBased);
    b.field("IsImageBased", &EyeScript::IsImageBased);
    b.op("OpenEyeLid", &EyeScript::OpenEyeLid);
    b.op("CloseEyeLid", &EyeScript::CloseEyeLid);
}

STAGE_REGISTER(EyeScript)

/*
 * Turns two clock hands by the angles kept in z1 and z2 and loops a matching tick sound. onStart
 * takes the angles from the hands; each update writes them out and then advances them, so a frame
 * shows the angles worked out in the one before. StartActivity flips touchCount, which picks both
 * the speed and the sound.
 */
#include "game/activities/ClockScript.h"

#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/content/describe.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "game/core/SoundManager.h"
#include "game/core/TapActivities.h"
#include "game/scenery/CameraController.h"

void ClockScript::onStart() {
    stop = false;
    touchCount = false;
    if (auto* minute = minuteHand.get()) z1 = minute->transform().rotation();
    if (auto* hour = hourHand.get()) z2 = hour->transform().rotation();
    tick();
}

void ClockScript::tick() {
    auto* own = object().getComponent<stage::AudioSource>();
    const auto& sound = touchCount ? fastTickSound_ : tickSound_;
    // With no source or no clip, the source is left as it was.
    if (!own || !sound) return;
    own->clip = sound;
    own->loop = true;
    own->Play();
}

void ClockScript::onUpdate() {
    if (stop) return;
    if (auto* minute = minuteHand.get()) minute->transform().setRotation(z1);
    if (auto* hour = hourHand.get()) hour->transform().setRotation(z2);
    const float speed = touchCount ? increaseSpeed : minuteHandSpeed;
    const float dt = runtime().clock.deltaTime;
    // Kept within one turn, so that hours of fast turning lose no float precision.
    z1 = std::remainder(z1 - speed * dt, 360.f);
    // The hour hand turns the same way at a twelfth of the speed: at speed 60 and dt 0.5, z1 falls
    // by 30 and z2 by 2.5. A z1 of -170 would reach -200, which wraps to 160.
    z2 = std::remainder(z2 + (speed / -12) * dt, 360.f);
}

void ClockScript::StartActivity() {
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayEffect(sound->buttonClick);
    touchCount = !touchCount;
    // Called after the flip, so that the sound matches the new speed.
    tick();
    CameraController::stop = true;
}

// Releases the camera only; the chosen speed and sound last until the next StartActivity.
void ClockScript::StopActivity() { CameraController::stop = false; }

template <class B> void ClockScript::describe(B& b) {
    b.field("hourHand", &ClockScript::hourHand);
    b.field("minuteHand", &ClockScript::minuteHand);
    b.field("minuteHandSpeed", &ClockScript::minuteHandSpeed);
    b.field("increaseSpeed", &ClockScript::increaseSpeed);
    b.field("tickSound_", &ClockScript::tickSound_);
    b.field("fastTickSound_", &ClockScript::fastTickSound_);
    b.state("stop", &ClockScript::stop);
    b.state("touchCount", &ClockScript::touchCount);
    b.state("z1", &ClockScript::z1);
    b.state("z2", &ClockScript::z2);
    b.op("StartActivity", &ClockScript::StartActivity);
    b.op("StopActivity", &ClockScript::StopActivity);
}

STAGE_REGISTER(ClockScript)
PLAYHOUSE_TAP_ACTIVITY(ClockScript)

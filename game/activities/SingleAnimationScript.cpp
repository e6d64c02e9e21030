/*
 * Runs a tap toy whose one animation is started by StartActivity and wound up by EndAnimation,
 * which the clip itself calls. StartActivity turns the object's tap collider off, so EndAnimation
 * must run before another tap can land. The camera lock follows a separate path: StartActivity
 * sets it and StopActivity clears it, whatever the animation is doing. For the helicopter,
 * isHallicopterPressed links the two ends to onUpdate, which drives the fan while the flag is set.
 * Components, child objects and the SoundManager are looked up at each use, and a missing one
 * skips just its own step.
 */
#include "game/activities/SingleAnimationScript.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/content/describe.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/runtime.h"
#include "engine/time/delayed_calls.h"
#include "game/core/SoundManager.h"
#include "game/core/TapActivities.h"
#include "game/interactables/Interactable.h"
#include "game/scenery/CameraController.h"
#include "game/shell/EnableDisableItems.h"

namespace {

// Positions among the toy's direct children, counted from 0. Reordering the children in the scene
// needs the same change here, since the fan parts are found by position and not by name.
constexpr std::size_t kFanAnimatorChild = 4;
constexpr std::size_t kFanBodyChild = 6;

// Turns a missing child into null instead of dereferencing it, so callers can walk down several
// levels and test the result at each one.
stage::SceneObject* childAt(const stage::SceneObject& o, std::size_t i) {
    stage::Transform* t = o.transform().child(i);
    return t ? &t->object() : nullptr;
}

} // namespace

// The match is exact, including case and the double l. Renaming the object in the scene turns off
// every fan step without an error.
bool SingleAnimationScript::isHelicopter() const { return object().name == "HelliCopter"; }

void SingleAnimationScript::StartActivity() {
    CameraController::stop = true;
    if (auto* animator = object().getComponent<stage::Animator>(); animator && animationClipToPlay)
        animator->Play(animationClipToPlay->name);
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayEffect(sound->buttonClick);
    // With the tap collider off, a second tap cannot restart the clip halfway through.
    // EndAnimation turns it on again.
    if (auto* collider = object().getComponent<stage::Collider2D>()) EnableDisableItems::setTapCollider(*collider, false);
    if (auto* own = object().getComponent<stage::AudioSource>()) own->Play();
    if (isHelicopter()) {
        isHallicopterPressed = true;
        // Lets onUpdate write its log line once more for the new spin.
        toldSpinning_ = false;
        runtime().log.write("Inside Start Activity True");
        setFanAnimator(true);
    }
    if (auto* ps = particlePS.get()) ps->Play();
}

void SingleAnimationScript::StopActivity() { CameraController::stop = false; }

void SingleAnimationScript::onUpdate() {
    if (!isHelicopter() || !isHallicopterPressed) return;
    // Told once per spin rather than every frame, so the log does not grow with the frames.
    if (!toldSpinning_) {
        runtime().log.write("Inside mini fan True");
        toldSpinning_ = true;
    }
    // Written again on every update, so a change made to the body's spin between frames does not
    // last while the flag is set.
    setFanSpeed(speed);
}

// Undoes what StartActivity began, except the camera lock, which is left to StopActivity. A clip
// without this event would leave the collider off and the helicopter's flag set.
void SingleAnimationScript::EndAnimation() {
    if (auto* collider = object().getComponent<stage::Collider2D>()) EnableDisableItems::setTapCollider(*collider, true);
    if (auto* animator = object().getComponent<stage::Animator>()) animator->Rebind();
    if (auto* own = object().getComponent<stage::AudioSource>()) own->Stop();
    if (auto* ps = particlePS.get()) ps->Stop();
    if (isHelicopter()) {
        // The flag has to fall as well as the speed: if it stayed true, the next onUpdate would
        // write the full speed back over the 0 set below.
        isHallicopterPressed = false;
        setFanAnimator(false);
        setFanSpeed(0);
    }
}

void SingleAnimationScript::setFanAnimator(bool on) {
    if (stage::SceneObject* fan = childAt(object(), kFanAnimatorChild))
        if (auto* animator = fan->getComponent<stage::Animator>()) animator->setEnabled(on);
}

void SingleAnimationScript::setFanSpeed(float degreesPerSecond) {
    if (stage::SceneObject* fan = childAt(object(), kFanBodyChild))
        if (auto* body = fan->getComponent<stage::Rigidbody2D>()) body->angularVelocity = degreesPerSecond;
}

// Walks child 0, then its child 3, then that one's child 0 to reach the seat, passing null along
// when a level is missing. An empty seat, or one holding two or more children, changes nothing, so
// a rider keeps the setting it had.
void SingleAnimationScript::setRiderDraggable(bool on) {
    stage::SceneObject* part = childAt(object(), 0);
    part = part ? childAt(*part, 3) : nullptr;
    stage::SceneObject* seat = part ? childAt(*part, 0) : nullptr;
    if (!seat || seat->transform().childCount() != 1) return;
    // A character is an Interactable; so is any rider the seat takes.
    if (auto* rider = childAt(*seat, 0)->getComponent<Interactable>()) EnableDisableItems::setDraggable(*rider, on);
}

void SingleAnimationScript::AllowDrag() { setRiderDraggable(true); }
void SingleAnimationScript::StopDrag() { setRiderDraggable(false); }

void SingleAnimationScript::PlaySound() {
    if (auto* own = object().getComponent<stage::AudioSource>()) own->Play();
}

void SingleAnimationScript::PlayParticleSystem() {
    if (auto* ps = particlePS.get()) ps->Play();
}

// Plays the hit at once and leaves the second sound to a delayed call, so this method returns
// without waiting for it.
void SingleAnimationScript::HammerParticle() {
    if (auto* ps = hammerParticle.get()) ps->Play();
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayEffect(hammerSound);
    // The method is named by a string, which the compiler does not check: renaming SoundNumber
    // needs the same change here and in describe.
    stage::invoke(*this, "SoundNumber", 1.4f);
}

void SingleAnimationScript::SoundNumber() {
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayEffect(numberSound);
}

// Ties each name used in data to its member. toldSpinning_ is not listed, and StartActivity resets
// it at each helicopter tap anyway.
template <class B> void SingleAnimationScript::describe(B& b) {
    b.state("speed", &SingleAnimationScript::speed);
    b.field("animationClipToPlay", &SingleAnimationScript::animationClipToPlay);
    b.field("hammerSound", &SingleAnimationScript::hammerSound);
    b.field("numberSound", &SingleAnimationScript::numberSound);
    b.field("isHallicopterPressed", &SingleAnimationScript::isHallicopterPressed);
    b.field("particlePS", &SingleAnimationScript::particlePS);
    b.field("hammerParticle", &SingleAnimationScript::hammerParticle);
    b.op("StartActivity", &SingleAnimationScript::StartActivity);
    b.op("StopActivity", &SingleAnimationScript::StopActivity);
    b.op("EndAnimation", &SingleAnimationScript::EndAnimation);
    b.op("AllowDrag", &SingleAnimationScript::AllowDrag);
    b.op("StopDrag", &SingleAnimationScript::StopDrag);
    b.op("PlaySound", &SingleAnimationScript::PlaySound);
    b.op("PlayParticleSystem", &SingleAnimationScript::PlayParticleSystem);
    b.op("HammerParticle", &SingleAnimationScript::HammerParticle);
    b.op("SoundNumber", &SingleAnimationScript::SoundNumber);
}

STAGE_REGISTER(SingleAnimationScript)
PLAYHOUSE_TAP_ACTIVITY(SingleAnimationScript)

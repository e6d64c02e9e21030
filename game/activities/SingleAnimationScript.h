#pragma once
#include <memory>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace stage {
class ParticleSystem;
struct AnimationClip;
struct AudioClip;
} // namespace stage

// A toy that plays one animation per tap, with the click, its own audio source and optional
// particles; it takes no tap until its clip calls EndAnimation. Its clips drive it with
// animation events: EndAnimation, AllowDrag / StopDrag (a character seated in it may or may
// not be dragged out), PlaySound, PlayParticleSystem and HammerParticle.
//
// The object named "HelliCopter" also spins its fan, the 2D rigid body on child 6, at
// 540 degrees per second while the animation runs, with the animator on child 4 enabled;
// a missing child skips its step.
class SingleAnimationScript : public stage::Behaviour {
public:
    // The animator state a tap plays.
    std::shared_ptr<stage::AnimationClip> animationClipToPlay;
    std::shared_ptr<stage::AudioClip> hammerSound;
    std::shared_ptr<stage::AudioClip> numberSound;
    // For "HelliCopter": the fan spins while this is true.
    bool isHallicopterPressed = true;
    stage::Ref<stage::ParticleSystem> particlePS;
    stage::Ref<stage::ParticleSystem> hammerParticle;

    // Fan speed of "HelliCopter", degrees per second.
    float fanSpeed() const { return speed; }

    // Plays the animation and the click, disables the own collider until EndAnimation,
    // starts the own audio source and particlePS; sets the camera lock.
    void StartActivity();
    // Releases the camera lock.
    void StopActivity();
    // Animation events.
    // Gives the tap back, returns to the default pose, stops the own sound and particlePS.
    void EndAnimation();
    // The character on the seat (child 0 / child 3 / child 0, holding exactly one child)
    // may / may not be dragged.
    void AllowDrag();
    void StopDrag();
    void PlaySound();
    void PlayParticleSystem();
    // Plays hammerParticle and hammerSound, and numberSound 1.4 s later.
    void HammerParticle();
    void SoundNumber();

    void onUpdate() override;

    template <class B> static void describe(B& b);

private:
    bool isHelicopter() const;
    void setRiderDraggable(bool on);
    void setFanAnimator(bool on);
    void setFanSpeed(float degreesPerSecond);

    float speed = 540;
    // The fan's spin has been told in the log since the last tap.
    bool toldSpinning_ = false;
};

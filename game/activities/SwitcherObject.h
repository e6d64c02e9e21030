#pragma once
#include <memory>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/time/sequence.h"

namespace stage {
class AudioSource;
class ParticleSystem;
class SceneObject;
struct AudioClip;
} // namespace stage

// A switch: each accepted tap turns it on or off. On, its objects are active (object mode)
// or its particle systems play (particle mode), its own audio source plays the tapping
// sound once and loops the looping sound, and with turnOffBGMusic the music of "BGMusic" is
// silent; off, all of that is undone. In one-off particle mode (isParticleLoopBased false)
// every tap plays the burst and the sound again, and the sound ends after the first particle
// system's duration; the switch never counts as on.
class SwitcherObject : public stage::Behaviour {
public:
    bool isParticleSystemBased = false;
    std::vector<stage::Ref<stage::SceneObject>> arrayOfToTurnOn;
    std::vector<stage::Ref<stage::ParticleSystem>> arrayOfParticleSystems;
    bool isParticleLoopBased = true;
    // Played once at every switch-on.
    std::shared_ptr<stage::AudioClip> tappingSound;
    // Loops while the switch is on.
    std::shared_ptr<stage::AudioClip> loopingSound;
    // Silence the background music while the switch is on.
    bool turnOffBGMusic = false;
    // True while the next tap switches on.
    bool touchCount = true;

    // Tap guard, then the toggle.
    void StartActivity();
    // Releases the camera lock.
    void StopActivity();
    // After `timer` seconds of game time, ends the switch's own sound (and gives the music
    // back when this switch silenced it). The particle systems run on to their own end.
    void TurnOffSoundAfterTime(float timer);

    // Takes or adds the own audio source (an added one loops, does not play on start, and
    // is silent when sound is off), makes the own box collider a trigger and moves the
    // object to "TappableObject".
    void onStart() override;
    // Gives the music back if this switch still holds it silent: the music object outlives
    // the room.
    void onDestroy() override;

    template <class B> static void describe(B& b);

private:
    void switchOnSound();
    void switchOffSound();
    void silenceMusic();
    void restoreMusic();
    stage::Sequence stopSoundAfter(float timer);

    stage::Ref<stage::AudioSource> audioSourceObject;
    // The music's volume when this switch silenced it.
    float tmp = 0;
    bool musicSilenced_ = false;
};

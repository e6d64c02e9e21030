/*
 * Turns a set of objects or particle systems on and off by taps, together with the switch's own
 * sound and, if wanted, the background music. StartActivity reads touchCount as the state to enter
 * and flips it at the end, except in one-off particle mode, where a timed sequence ends the sound
 * instead. The music is handled by silenceMusic and restoreMusic, which share musicSilenced_ and
 * the saved volume, so that this switch gives back just what it took.
 */
#include "game/activities/SwitcherObject.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/content/describe.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "engine/runtime.h"
#include "game/activities/TapGuard.h"
#include "game/core/GameManager.h"
#include "game/core/TapActivities.h"
#include "game/scenery/CameraController.h"

namespace {

// Looks the music up by name at each use instead of keeping a handle. Gives null when the object
// or its audio source is missing.
stage::AudioSource* musicSource(stage::Runtime& rt) {
    stage::SceneObject* music = rt.scenes().find("BGMusic");
    return music ? music->getComponent<stage::AudioSource>() : nullptr;
}

} // namespace

void SwitcherObject::onStart() {
    audioSourceObject = object().getComponent<stage::AudioSource>();
    if (auto* collider = object().getComponent<stage::Collider2D>()) collider->setTrigger(true);
    if (!audioSourceObject) {
        auto* source = object().addComponent<stage::AudioSource>();
        source->playOnAwake = false;
        source->loop = true;
        // The sound setting is read here once, and just for a source added by this code; a source
        // already on the object keeps its own volume.
        source->volume = GameManager::soundState ? 1.f : 0.f;
        audioSourceObject = source;
    }
    object().setLayerByName("TappableObject");
}

// Needs no check here, since restoreMusic does nothing unless this switch silenced the music.
void SwitcherObject::onDestroy() { restoreMusic(); }

// With the music at 0.6, the first call saves 0.6 and sets 0. A second call must not save again,
// or it would store 0 and restoreMusic would bring back silence. When no music is found the flag
// stays false, so there is nothing to restore.
void SwitcherObject::silenceMusic() {
    stage::AudioSource* music = musicSource(runtime());
    if (!music) return;
    // A second silencing (one-off mode) keeps the volume saved by the first.
    if (!musicSilenced_) tmp = music->volume;
    music->volume = 0;
    musicSilenced_ = true;
}

void SwitcherObject::restoreMusic() {
    if (!musicSilenced_) return;
    // Cleared before the lookup, so a second call cannot write the saved volume over one set
    // since.
    musicSilenced_ = false;
    // Music switched off in the settings meanwhile stays off.
    if (stage::AudioSource* music = musicSource(runtime())) music->volume = GameManager::musicState ? tmp : 0.f;
}

void SwitcherObject::switchOnSound() {
    if (stage::AudioSource* own = audioSourceObject.get()) {
        own->PlayOneShot(tappingSound);
        // The clip is set before Play, because switchOffSound leaves the source without one.
        own->clip = loopingSound;
        own->Play();
    }
    if (turnOffBGMusic) silenceMusic();
}

void SwitcherObject::switchOffSound() {
    if (stage::AudioSource* own = audioSourceObject.get()) {
        own->Stop();
        own->clip.reset();
    }
    if (turnOffBGMusic) restoreMusic();
}

void SwitcherObject::StartActivity() {
    if (!TapGuardAccepts(*this)) return;
    if (isParticleSystemBased) {
        if (touchCount) {
            switchOnSound();
            for (const auto& ps : arrayOfParticleSystems)
                if (auto* p = ps.get()) p->Play();
            if (!isParticleLoopBased) {
                // Only the first system's duration sets how long the sound lasts, however long the
                // others run. An empty list or a lost first system gives a wait of 0 seconds.
                const stage::ParticleSystem* first = arrayOfParticleSystems.empty() ? nullptr : arrayOfParticleSystems[0].get();
                TurnOffSoundAfterTime(first ? first->duration : 0.f);
                // Leaves before the flip below, so touchCount stays true and the next tap plays
                // the burst again.
                return;
            }
        } else {
            switchOffSound();
            for (const auto& ps : arrayOfParticleSystems)
                if (auto* p = ps.get()) p->Stop();
        }
    } else {
        if (touchCount) switchOnSound();
        else switchOffSound();
        // Uses the value from before the flip: true activates the objects, false hides them.
        for (const auto& o : arrayOfToTurnOn)
            if (auto* obj = o.get()) obj->setActive(touchCount);
    }
    touchCount = !touchCount;
}

void SwitcherObject::StopActivity() { CameraController::stop = false; }

void SwitcherObject::TurnOffSoundAfterTime(float timer) { stage::startSequence(*this, stopSoundAfter(timer)); }

// Runs as a coroutine: the part after the wait happens once the time is up, long after the caller
// returned. The timer is taken by value, so the coroutine keeps its own copy.
stage::Sequence SwitcherObject::stopSoundAfter(float timer) {
    co_await stage::waitSeconds(timer);
    switchOffSound();
}

template <class B> void SwitcherObject::describe(B& b) {
    b.field("isParticleSystemBased", &SwitcherObject::isParticleSystemBased);
    b.field("arrayOfToTurnOn", &SwitcherObject::arrayOfToTurnOn);
    b.field("arrayOfParticleSystems", &SwitcherObject::arrayOfParticleSystems);
    b.field("isParticleLoopBased", &SwitcherObject::isParticleLoopBased);
    b.field("tappingSound", &SwitcherObject::tappingSound);
    b.field("loopingSound", &SwitcherObject::loopingSound);
    b.state("audioSourceObject", &SwitcherObject::audioSourceObject);
    b.field("turnOffBGMusic", &SwitcherObject::turnOffBGMusic);
    b.state("tmp", &SwitcherObject::tmp);
    b.field("touchCount", &SwitcherObject::touchCount);
    b.state("musicSilenced_", &SwitcherObject::musicSilenced_);
    b.op("StartActivity", &SwitcherObject::StartActivity);
    b.op("StopActivity", &SwitcherObject::StopActivity);
    b.op("TurnOffSoundAfterTime", &SwitcherObject::TurnOffSoundAfterTime);
}

STAGE_REGISTER(SwitcherObject)
PLAYHOUSE_TAP_ACTIVITY(SwitcherObject)

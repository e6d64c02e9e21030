/*
 * Routes sound requests to two audio sources that the scene supplies, and publishes the newest
 * instance for other code to reach. Effects are layered on one source as one-shots, while a loop
 * takes over the other source's clip. The play and stop methods look their source up on each call;
 * when it is missing they log that once and drop the request.
 */
#include "game/core/SoundManager.h"

#include <string>

#include "engine/content/describe.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "game/core/GameStatics.h"

void SoundManager::onCreate() {
    instance = this;
    // A wrong name is only logged: the instance is already published and works as usual.
    if (object().name != "SoundManager")
        runtime().log.write("SoundManager: its object is named " + stage::quoteForLog(object().name) +
                            ", the settings recognise its sources only on \"SoundManager\"");
}

void SoundManager::reportMissing(const char* channel) {
    runtime().log.writeOnce(std::string("SoundManager: no ") + channel + " in the scene, sounds on it are skipped");
}

void SoundManager::PlayEffect(const std::shared_ptr<stage::AudioClip>& clip) {
    // Tested before the source, so an absent clip is never reported as a missing channel.
    if (!clip) return;
    stage::AudioSource* s = effectSource.get();
    if (!s) return reportMissing("effectSource");
    s->PlayOneShot(clip, 1.0f);
}

void SoundManager::PlayLoop(const std::shared_ptr<stage::AudioClip>& clip) {
    stage::AudioSource* loop = loopSource.get();
    if (!loop) return reportMissing("loopSource");
    // Assigned before the null test, so that an absent clip also clears the previous one.
    loop->clip = clip;
    // No clip starts nothing, and the loop that was sounding must not go on under it.
    if (!clip) return loop->Stop();
    loop->Play();
}

void SoundManager::StopLoop() {
    stage::AudioSource* s = loopSource.get();
    if (!s) return reportMissing("loopSource");
    s->Stop();
    s->clip.reset();
}

// The value is passed on unclamped, and a missing source is skipped without a report.
void SoundManager::ChangeVolume(float value) {
    if (auto* s = effectSource.get()) s->volume = value;
    if (auto* s = loopSource.get()) s->volume = value;
}

template <class B> void SoundManager::describe(B& b) {
    b.field("effectSource", &SoundManager::effectSource);
    b.field("loopSource", &SoundManager::loopSource);
    b.field("buttonClick", &SoundManager::buttonClick);
    b.field("hitPSEffect", &SoundManager::hitPSEffect);
    b.field("arrayOfCheerUps", &SoundManager::arrayOfCheerUps);
    b.field("LetsPlay", &SoundManager::LetsPlay);
    b.field("LetsGetCreative", &SoundManager::LetsGetCreative);
    b.op("StopLoop", &SoundManager::StopLoop);
    b.op("ChangeVolume", &SoundManager::ChangeVolume);
}

STAGE_REGISTER(SoundManager)
PLAYHOUSE_STATICS(SoundManager, SoundManager::instance)

/*
 * Matches a cleaning tool to the dirt it touches and plays the fitting loop while they overlap.
 * All cleaning objects share one flag, GameManager::doOnce, and loopOwner_ remembers which of them
 * set it. startLoop sets both, and onTriggerEnd clears both.
 */
#include "game/activities/playSound.h"

#include "engine/audio/audio_clip.h"
#include "engine/content/describe.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "game/core/GameManager.h"
#include "game/core/GameStatics.h"
#include "game/core/SoundManager.h"

// Resets the object's own member, which is separate from the shared GameManager::doOnce that
// startLoop tests.
void playSound::onStart() { doOnce = false; }

void playSound::onTriggerBegin(stage::Collider2D& other) {
    const stage::SceneObject& tool = other.object();
    runtime().log.write(tool.tag);
    if (tool.name == "mopCollider" && object().compareTag("water")) {
        startLoop(mopping);
    } else if (tool.name == "brushCollider" && object().compareTag("web")) {
        runtime().log.write("web");
        startLoop(brushing);
    } else if (tool.name == "sponge" && object().name == "dirt") {
        // Foam starts only together with a new loop, so a sponge arriving while another loop holds
        // the flag brings none.
        if (startLoop(sponging))
            if (auto* foam = foamPS.get()) foam->Play();
    }
}

// The flag and owner are set even without a SoundManager, so the return value means the loop was
// claimed, not that it is heard.
bool playSound::startLoop(const std::shared_ptr<stage::AudioClip>& clip) {
    if (GameManager::doOnce) return false;
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayLoop(clip);
    GameManager::doOnce = true;
    loopOwner_ = this;
    return true;
}

void playSound::onTriggerEnd(stage::Collider2D&) {
    GameManager::doOnce = false;
    loopOwner_.reset();
    if (auto* foam = foamPS.get()) foam->Stop();
    if (SoundManager* sound = SoundManager::instance.get()) sound->StopLoop();
}

// The owner test keeps an object that is removed from clearing the flag while another one's loop
// plays.
void playSound::onDestroy() {
    if (loopOwner_ == this) GameManager::doOnce = false;
}

template <class B> void playSound::describe(B& b) {
    b.field("mopping", &playSound::mopping);
    b.field("brushing", &playSound::brushing);
    b.field("sponging", &playSound::sponging);
    b.field("foamPS", &playSound::foamPS);
    b.state("doOnce", &playSound::doOnce);
}

STAGE_REGISTER(playSound)
PLAYHOUSE_STATICS(playSound, playSound::loopOwner_)

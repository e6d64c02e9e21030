/*
 * Tilts an object, runs its particles and loops a sound while its Interactable is being touched.
 * The two touch events are subscribed to while the component is enabled and drive StartEffect and
 * EndEffect as a pair. The pair shares initialAngle, read once in onStart, as the rotation to come
 * back to.
 */
#include "game/characters/InteractableEventHandler.h"

#include "engine/audio/audio_clip.h"
#include "engine/content/describe.h"
#include "engine/render/particle_system.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/SoundManager.h"
#include "game/interactables/Interactable.h"

// Must be read before the first tilt, otherwise EndEffect would return the object to a tilted
// angle.
void InteractableEventHandler::onStart() { initialAngle = transform().rotation(); }

void InteractableEventHandler::onEnable() {
    Interactable* item = object().getComponent<Interactable>();
    if (!item) {
        const std::string line =
            "InteractableEventHandler: " + stage::quoteForLog(object().name) + " has no Interactable to listen to";
        runtime().log.writeOnce(line);
        return;
    }
    // Both handlers capture this, so the subscriptions are kept as members and released in
    // onDisable; after that, touches no longer reach the effect.
    touchDown_ = item->subscribeOnTouchDown([this] { StartEffect(); });
    touchEnded_ = item->subscribeOnTouchEnded([this] { EndEffect(); });
}

void InteractableEventHandler::onDisable() {
    touchDown_.reset();
    touchEnded_.reset();
}

void InteractableEventHandler::StartEffect() {
    // rotationAngle is passed as the target of the turn, so it is not added to initialAngle here.
    stage::rotateTo(object(), rotationAngle, kTiltSeconds);
    if (stage::ParticleSystem* grains = grainPS.get()) grains->Play();
    if (soundToPlay)
        if (SoundManager* sound = SoundManager::instance.get()) sound->PlayLoop(soundToPlay);
}

void InteractableEventHandler::EndEffect() {
    stage::rotateTo(object(), initialAngle, kUprightSeconds);
    if (stage::ParticleSystem* grains = grainPS.get()) grains->Stop();
    // StopLoop names no clip, so the same soundToPlay test as in StartEffect keeps an object
    // without a sound from stopping a loop it did not start.
    if (soundToPlay)
        if (SoundManager* sound = SoundManager::instance.get()) sound->StopLoop();
}

template <class B> void InteractableEventHandler::describe(B& b) {
    b.field("rotationAngle", &InteractableEventHandler::rotationAngle);
    b.state("initialAngle", &InteractableEventHandler::initialAngle);
    b.field("grainPS", &InteractableEventHandler::grainPS);
    b.field("soundToPlay", &InteractableEventHandler::soundToPlay);
    b.op("StartEffect", &InteractableEventHandler::StartEffect);
    b.op("EndEffect", &InteractableEventHandler::EndEffect);
}

STAGE_REGISTER(InteractableEventHandler)

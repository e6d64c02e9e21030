/*
 * Flips one open flag and derives everything else from it: which of the two door objects is active
 * and which clip is played.
 */
#include "game/characters/ClosetScript.h"

#include "engine/audio/audio_clip.h"
#include "engine/content/describe.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "game/core/SoundManager.h"

void ClosetScript::setShown(stage::SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

void ClosetScript::ClosetState() {
    // The flip comes first because the lines below read the new value: from closed (false) it
    // becomes true, so openDoor is activated, closeDoor deactivated and openClosetSound chosen.
    isOpen = !isOpen;
    setShown(openDoor.get(), isOpen);
    setShown(closeDoor.get(), !isOpen);
    // Without a SoundManager the doors still switch, silently.
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayEffect(isOpen ? openClosetSound : closeClosetSound);
}

template <class B> void ClosetScript::describe(B& b) {
    b.field("openDoor", &ClosetScript::openDoor);
    b.field("closeDoor", &ClosetScript::closeDoor);
    b.field("openClosetSound", &ClosetScript::openClosetSound);
    b.field("closeClosetSound", &ClosetScript::closeClosetSound);
    b.state("isOpen", &ClosetScript::isOpen);
    b.op("ClosetState", &ClosetScript::ClosetState);
}

STAGE_REGISTER(ClosetScript)

/*
 * Returns an object's first live component that is both registered as "CharacterManager" and an
 * Interactable; a null object gives null.
 */
#include "game/interactables/CharacterLookup.h"

#include "engine/scene/scene_object.h"
#include "game/interactables/Interactable.h"

Interactable* characterManagerOf(stage::SceneObject* o) {
    if (!o) return nullptr;
    for (const auto& c : o->components())
        if (c->alive() && c->typeName() == "CharacterManager")
            if (auto* it = dynamic_cast<Interactable*>(c.get())) return it;
    return nullptr;
}

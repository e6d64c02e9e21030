/*
 * Both public calls lead to setRiderDraggable, which walks from the ridden object to its first
 * child and on to the one object seated there. Enabling and disabling this component follow a
 * separate path that touches only its own collider.
 */
#include "game/characters/AnimationScript.h"

#include "engine/content/describe.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "game/interactables/Interactable.h"
#include "game/shell/EnableDisableItems.h"

void AnimationScript::onEnable() { setCollider(true); }
void AnimationScript::onDisable() { setCollider(false); }

void AnimationScript::setCollider(bool on) {
    if (auto* c = object().getComponent<stage::Collider2D>()) c->setEnabled(on);
}

void AnimationScript::CheckCharacter() { setRiderDraggable(false); }
void AnimationScript::CheckCharacter1() { setRiderDraggable(true); }

void AnimationScript::setRiderDraggable(bool on) {
    stage::SceneObject* board = skateBoard.get();
    stage::Transform* seat = board ? board->transform().child(0) : nullptr;
    // The count check also guards the child lookup below: an empty seat has no child to read, and
    // with two or more the rider would be ambiguous.
    if (!seat || seat->childCount() != 1) return;
    if (auto* rider = seat->child(0)->object().getComponent<Interactable>()) EnableDisableItems::setDraggable(*rider, on);
}

template <class B> void AnimationScript::describe(B& b) {
    b.field("skateBoard", &AnimationScript::skateBoard);
    b.op("CheckCharacter", &AnimationScript::CheckCharacter);
    b.op("CheckCharacter1", &AnimationScript::CheckCharacter1);
}

STAGE_REGISTER(AnimationScript)

/*
 * Spins the object's own 2D rigid body from a shared flag: each update applies the speed chosen by
 * the one before, then picks the next.
 */
#include "game/activities/rotatewheel.h"

#include "engine/content/describe.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"
#include "game/core/GameManager.h"

void rotatewheel::onUpdate() {
    if (auto* body = object().getComponent<stage::Rigidbody2D>()) body->angularVelocity = speed;
    speed = GameManager::wheel_rotate ? kDriveSpeed : 0.f;
}

template <class B> void rotatewheel::describe(B& b) { b.field("speed", &rotatewheel::speed); }

STAGE_REGISTER(rotatewheel)

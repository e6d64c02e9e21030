/*
 * Reapplies the speed every frame, so friction or collisions cannot slow the wheel for long.
 */
#include "game/activities/wheel_rotator.h"

#include "engine/content/describe.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"

void wheel_rotator::onUpdate() {
    if (auto* body = object().getComponent<stage::Rigidbody2D>()) body->angularVelocity = speed;
}

STAGE_REGISTER(wheel_rotator)

/*
 * Enters the body in the runtime's PhysicsWorld while enabled and takes it out when disabled;
 * without that system the callbacks do nothing.
 */
#include "engine/physics/rigidbody.h"

#include "engine/content/describe.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_object.h"

namespace stage {

void Rigidbody2D::onCreate() {
    // Zero means unnumbered, so an order already given is kept.
    if (auto* w = runtime().system<PhysicsWorld>(); w && order_ == 0) order_ = w->nextCreationOrder();
}

void Rigidbody2D::onEnable() {
    if (auto* w = runtime().system<PhysicsWorld>()) w->addRigidbody(*this);
}

void Rigidbody2D::onDisable() {
    if (auto* w = runtime().system<PhysicsWorld>()) w->removeRigidbody(*this);
}

STAGE_REGISTER(Rigidbody2D)

} // namespace stage

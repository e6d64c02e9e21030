/*
 * Ties a collider to the run's PhysicsWorld, if there is one: creation takes an order number,
 * enabling registers it and disabling removes it. The setters report real changes through
 * shapeChanged.
 */
#include "engine/physics/collider.h"

#include "engine/physics/physics_world.h"
#include "engine/physics/shape_geometry.h"
#include "engine/scene/scene_object.h"

namespace stage {

void Collider2D::onCreate() {
    // A nonzero order is kept, so a repeated call cannot move the collider in the sort order.
    if (auto* w = runtime().system<PhysicsWorld>(); w && order_ == 0) order_ = w->nextCreationOrder();
}

void Collider2D::onEnable() {
    if (auto* w = runtime().system<PhysicsWorld>()) w->addCollider(*this);
}

void Collider2D::onDisable() {
    if (auto* w = runtime().system<PhysicsWorld>()) w->removeCollider(*this);
}

void Collider2D::setTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider2D::setOffset(Vec2 offset) {
    if (offset_ == offset) return;
    offset_ = offset;
    shapeChanged();
}

void Collider2D::shapeChanged() {
    if (slot_ < 0) return;  // not in a world: it is read when it joins one
    if (auto* w = runtime().system<PhysicsWorld>()) w->colliderReshaped(*this);
}

// Computed afresh from the transform, without asking the world.
Bounds Collider2D::bounds() const {
    return worldBounds(computeGeometry(transform().localToWorld(), shapeParamsOf(*this)), shape_);
}

} // namespace stage

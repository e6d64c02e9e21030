#include "engine/physics/collider.h"

#include "engine/physics/physics_world.h"
#include "engine/physics/shape_geometry.h"
#include "engine/scene/scene_object.h"

namespace stage {

void Collider2D::onCreate() {
    if (auto* w = runtime().system<PhysicsWorld>(); w && order_ == 0) order_ = w->nextCreationOrder();
}

void Collider2D::onEnable() {
    if (auto* w = runtime().system<PhysicsWorld>()) w->addCollider(*this);
}

void Collider2D::onDisable() {
    if (auto* w = runtime().system<PhysicsWorld>()) w->removeCollider(*this);
}

Bounds Collider2D::bounds() const {
    return worldBounds(computeGeometry(transform().localToWorld(), shapeParamsOf(*this)), shape_);
}

} // namespace stage

/*
 * Changes a circle collider's radius and reports the change, unless the value is the same.
 */
#include "engine/physics/circle_collider.h"

#include "engine/content/describe.h"

namespace stage {

CircleCollider2D::~CircleCollider2D() = default;

void CircleCollider2D::setRadius(float radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    shapeChanged();
}

STAGE_REGISTER(CircleCollider2D)

} // namespace stage

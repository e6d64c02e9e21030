/*
 * Resizes a box collider and reports the change, unless the size is the same.
 */
#include "engine/physics/box_collider.h"

#include "engine/content/describe.h"

namespace stage {

BoxCollider2D::~BoxCollider2D() = default;

void BoxCollider2D::setSize(Vec2 size) {
    if (size_ == size) return;
    size_ = size;
    shapeChanged();
}

STAGE_REGISTER(BoxCollider2D)

} // namespace stage

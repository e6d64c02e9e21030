#include "engine/physics/circle_collider.h"

#include "engine/content/describe.h"

namespace stage {

CircleCollider2D::~CircleCollider2D() = default;

STAGE_REGISTER(CircleCollider2D)

} // namespace stage

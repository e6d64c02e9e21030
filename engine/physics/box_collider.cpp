#include "engine/physics/box_collider.h"

#include "engine/content/describe.h"

namespace stage {

BoxCollider2D::~BoxCollider2D() = default;

STAGE_REGISTER(BoxCollider2D)

} // namespace stage

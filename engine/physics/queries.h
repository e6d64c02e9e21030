#pragma once
#include <limits>

#include "engine/physics/layer_mask.h"
#include "engine/scene/math.h"

// The query half of PhysicsWorld (declared in physics_world.h, implemented in queries.cpp):
//   overlapCircleAll  every collider overlapping a circle
//   overlapPointAll   every collider containing a point
//   raycastAll        every collider a ray hits, nearest first
//   pressAt           a press at a world point, delivered as onPress()
// Rules common to all of them:
// - Triggers are found. Disabled colliders and colliders of inactive objects never are.
// - The default LayerMask is every layer but the project's ignore-raycast layer.
// - Shapes are exact: a box has exactly its stated size (scaled by the world scale), and a
//   shape that only touches the query shape (a shared edge or point) counts as overlapping.
// - Results are correct right after objects moved or colliders were resized: such colliders
//   are pushed to their bodies before each query (see PhysicsWorld::autoSyncTransforms).
// - Overlap results come in creation order of the colliders (Collider2D::creationOrder).
// - Ray hits come nearest first, ties in creation order; a collider that contains the start of
//   the ray is hit at distance 0, at the start point, with the normal facing back along the ray.
// - The overloads that fill a caller's vector clear it first and allocate nothing once it has
//   grown to fit.

namespace stage {

class Collider2D;

// One hit of a ray.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point{};        // world units
    float distance = 0;  // from the ray's start, world units
    Vec2 normal{};       // unit surface normal at the hit
};

// A ray length meaning "as far as the scene goes".
inline constexpr float kUnlimitedDistance = std::numeric_limits<float>::infinity();

} // namespace stage

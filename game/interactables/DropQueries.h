#pragma once
#include <string_view>
#include <vector>

#include "engine/scene/math.h"

namespace stage {
class Runtime;
class Collider2D;
} // namespace stage

// The physics queries of the drop and depth rules. Each fills `out` (cleared first) and
// leaves it empty when the run has no physics. Triggers are hit; disabled colliders and
// inactive objects are never found.

// Colliders overlapping the circle (world units) on every layer but the ignore-raycast one,
// in the physics query's order.
void collidersInCircle(stage::Runtime& rt, stage::Vec2 center, float radius, std::vector<stage::Collider2D*>& out);
// The same on the one physics layer named `layer` (nothing when the project has no such layer).
void collidersInCircleOnLayer(stage::Runtime& rt, stage::Vec2 center, float radius, std::string_view layer,
                              std::vector<stage::Collider2D*>& out);
// Every collider hit by the ray from `origin` straight down (direction (0, -3)), unlimited
// length, on every layer but the ignore-raycast one, nearest first.
void collidersBelow(stage::Runtime& rt, stage::Vec2 origin, std::vector<stage::Collider2D*>& out);

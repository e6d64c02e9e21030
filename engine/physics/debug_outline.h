#pragma once
#include <array>

#include "engine/scene/math.h"

namespace stage {

class Collider2D;

// The world-space outline of an active collider, for a debug drawer
// (PhysicsWorld::collectOutlines).
struct ColliderOutline {
    const Collider2D* collider = nullptr;
    bool isCircle = false;
    bool isTrigger = false;
    std::array<Vec2, 4> corners{};  // box: world units, counter-clockwise
    Vec2 center{};                  // circle centre, world units
    float radius = 0;               // circle radius, world units
};

} // namespace stage

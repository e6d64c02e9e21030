#pragma once
#include "engine/scene/math.h"

namespace stage {

class Collider2D;

// What a component receives with a collision event (onCollisionBegin / Stay / End).
// Seen from the receiving object: `collider` is the other object's collider, `otherCollider`
// this object's own one. At an end caused by a destroy, `collider` may already be dead
// (check collider->alive()); the pointers stay valid for the duration of the call only.
struct Contact {
    Collider2D* collider = nullptr;       // the other object's collider
    Collider2D* otherCollider = nullptr;  // this object's collider
    Vec2 point{};                         // a point of the overlap, world units (zero at an end)
};

} // namespace stage

#pragma once
#include <array>

#include "engine/physics/collider.h"
#include "engine/scene/math.h"

namespace stage {

// The values of a collider that decide its shape and its kind of contact.
struct ShapeParams {
    ColliderShape shape = ColliderShape::Box;
    Vec2 offset{};
    Vec2 size{};       // box, local units
    float radius = 0;  // circle, local units
    bool isTrigger = false;
    bool operator==(const ShapeParams&) const = default;
};
ShapeParams shapeParamsOf(const Collider2D& c);

// Where a collider is in the world: the pose of its Box2D body (the object's world origin and
// the direction of its x axis) and the shape in the body's frame, scaled by the object's world
// scale. Sizes are exact: boxes carry no skin.
struct ColliderGeometry {
    Vec2 position{};     // body origin, world units
    float angle = 0;     // body angle, radians
    Vec2 localCenter{};  // shape centre in the body frame, world units
    Vec2 halfExtents{};  // box half size, world units
    float radius = 0;    // circle radius, world units

    Vec2 worldCenter() const;
    // Box corners in world units, counter-clockwise from the lower left (in the body frame).
    std::array<Vec2, 4> boxCorners() const;
};
ColliderGeometry computeGeometry(const Affine& objectToWorld, const ShapeParams& p);
// World-space axis-aligned bounds of a shape.
Bounds worldBounds(const ColliderGeometry& g, ColliderShape shape);

} // namespace stage

#include "engine/physics/shape_geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/box_collider.h"
#include "engine/physics/circle_collider.h"

namespace stage {

namespace {
// Below this a box side or a circle is treated as this small, so that Box2D never sees a
// degenerate shape (world units).
constexpr float kMinExtent = 1e-4f;

Vec2 rotate(Vec2 v, float c, float s) { return {c * v.x - s * v.y, s * v.x + c * v.y}; }
} // namespace

ShapeParams shapeParamsOf(const Collider2D& c) {
    ShapeParams p;
    p.shape = c.shape();
    p.offset = c.offset();
    p.isTrigger = c.isTrigger();
    if (c.shape() == ColliderShape::Box) p.size = static_cast<const BoxCollider2D&>(c).size();
    else p.radius = static_cast<const CircleCollider2D&>(c).radius();
    return p;
}

ColliderGeometry computeGeometry(const Affine& m, const ShapeParams& p) {
    ColliderGeometry g;
    g.position = {m.tx, m.ty};
    float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    // The body turns with the object's x axis; a zero x scale leaves only the y axis to go by.
    g.angle = sx > 0 ? std::atan2(m.b, m.a) : (sy > 0 ? std::atan2(-m.c, m.d) : 0.f);
    float cs = std::cos(g.angle), sn = std::sin(g.angle);
    g.localCenter = rotate(m.applyVector(p.offset), cs, -sn);
    g.halfExtents = {std::max(std::fabs(p.size.x) * sx * 0.5f, kMinExtent),
                     std::max(std::fabs(p.size.y) * sy * 0.5f, kMinExtent)};
    g.radius = std::max(std::fabs(p.radius) * std::max(sx, sy), kMinExtent);
    return g;
}

Vec2 ColliderGeometry::worldCenter() const {
    return position + rotate(localCenter, std::cos(angle), std::sin(angle));
}

std::array<Vec2, 4> ColliderGeometry::boxCorners() const {
    float cs = std::cos(angle), sn = std::sin(angle);
    Vec2 h = halfExtents;
    const Vec2 local[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    std::array<Vec2, 4> out;
    for (int i = 0; i < 4; ++i) out[i] = position + rotate(localCenter + local[i], cs, sn);
    return out;
}

Bounds worldBounds(const ColliderGeometry& g, ColliderShape shape) {
    if (shape == ColliderShape::Circle) return {Vec3(g.worldCenter()), Vec3(g.radius, g.radius, 0)};
    auto c = g.boxCorners();
    Vec2 lo = c[0], hi = c[0];
    for (Vec2 p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {Vec3((lo + hi) * 0.5f), Vec3((hi - lo) * 0.5f)};
}

} // namespace stage

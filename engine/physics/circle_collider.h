#pragma once
#include "engine/physics/collider.h"

namespace stage {

// A circle of `radius` (local units) centred on `offset`. Under a non-uniform world scale the
// radius is scaled by the larger of the two axis scales.
class CircleCollider2D : public Collider2D {
public:
    CircleCollider2D() : Collider2D(ColliderShape::Circle) {}
    ~CircleCollider2D() override;
    float radius() const { return radius_; }
    void setRadius(float radius);

    template <class B> static void describe(B& b) {
        Collider2D::describe(b);
        b.template property<float>(
            "radius", [](const CircleCollider2D& c) { return c.radius(); },
            [](CircleCollider2D& c, const float& v) { c.setRadius(v); });
    }

private:
    float radius_ = 0.5f;
};

} // namespace stage

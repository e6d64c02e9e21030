#pragma once
#include "engine/physics/collider.h"

namespace stage {

// A rectangle of `size` (local units, before the object's world scale) centred on `offset`,
// turned with the object. Touching edges count as overlapping.
class BoxCollider2D : public Collider2D {
public:
    BoxCollider2D() : Collider2D(ColliderShape::Box) {}
    ~BoxCollider2D() override;
    Vec2 size() const { return size_; }
    void setSize(Vec2 size);

    template <class B> static void describe(B& b) {
        Collider2D::describe(b);
        b.template property<Vec2>(
            "size", [](const BoxCollider2D& c) { return c.size(); }, [](BoxCollider2D& c, const Vec2& v) { c.setSize(v); });
    }

private:
    Vec2 size_{1, 1};
};

} // namespace stage

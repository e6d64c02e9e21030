#pragma once
#include "engine/physics/collider.h"

namespace stage {

// A rectangle of `size` (local units, before the object's world scale) centred on `offset`,
// turned with the object. Touching edges count as overlapping.
class BoxCollider2D : public Collider2D {
public:
    BoxCollider2D() : Collider2D(ColliderShape::Box) {}
    ~BoxCollider2D() override;
    Vec2 size{1, 1};

    template <class B> static void describe(B& b) {
        Collider2D::describe(b);
        b.field("size", &BoxCollider2D::size);
    }
};

} // namespace stage

#pragma once
#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace stage {

class PhysicsWorld;

enum class ColliderShape { Box, Circle };

// A 2D collider: the base of BoxCollider2D and CircleCollider2D. Its shape follows the world
// position, rotation and scale (lossy scale) of its object; `offset` is in the object's local
// units. While enabled on an active object it is known to the PhysicsWorld of the run: found
// by queries, pressed, and in contact with other colliders. Without a PhysicsWorld it keeps
// its values and does nothing.
//
// The values that make the shape are set through setters (scene files name them as fields:
// "isTrigger", "offset", "size", "radius"), so that the world hears of a change and queries see
// it at once without looking at every collider.
class Collider2D : public Component {
public:
    // A trigger reports onTrigger* instead of onCollision* events. Queries find triggers too.
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    // Centre of the shape relative to the object's origin, local units.
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 offset);

    ColliderShape shape() const { return shape_; }
    // The world-space axis-aligned bounds of the shape now (world units).
    Bounds bounds() const;
    // Creation order in this run (the order of onCreate calls); queries and events sort by it.
    // 0 until the collider has been created in a run with a PhysicsWorld.
    std::uint64_t creationOrder() const { return order_; }

    // Subclasses that override these must call them.
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

    template <class B> static void describe(B& b) {
        b.template property<bool>(
            "isTrigger", [](const Collider2D& c) { return c.isTrigger(); },
            [](Collider2D& c, const bool& v) { c.setTrigger(v); });
        b.template property<Vec2>(
            "offset", [](const Collider2D& c) { return c.offset(); }, [](Collider2D& c, const Vec2& v) { c.setOffset(v); });
    }

protected:
    explicit Collider2D(ColliderShape s) : shape_(s) {}
    // Tells the world that a value of the shape changed (subclasses' setters).
    void shapeChanged();

private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    Vec2 offset_{};
    ColliderShape shape_;
    std::uint64_t order_ = 0;
    int slot_ = -1;  // the world's record while registered
};

} // namespace stage

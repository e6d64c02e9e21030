#pragma once
#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace stage {

// Moves its object by velocities at every physics step (PhysicsWorld::kFixedStep of game
// time): the world position by `velocity`, the world rotation by `angularVelocity`. The result
// is written into the transform, so the object can also be moved by its transform at any
// time. There is no collision response: bodies pass through each other and report contacts.
// The colliders of its object become kinematic Box2D bodies (static ones without it).
class Rigidbody2D : public Component {
public:
    Vec2 velocity{};            // world units per second
    float angularVelocity = 0;  // degrees per second, counter-clockwise positive
    // Multiplies PhysicsWorld::gravity (world units per second squared). 0 by default, so
    // that a rigid body added only to spin or to report contacts does not fall.
    float gravityScale = 0;
    // A kinematic body ignores gravity; velocities still move it.
    bool isKinematic = false;

    std::uint64_t creationOrder() const { return order_; }
    // True while a PhysicsWorld moves it (enabled on an active object).
    bool simulated() const { return registered_; }

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

    template <class B> static void describe(B& b) {
        b.field("velocity", &Rigidbody2D::velocity);
        b.field("angularVelocity", &Rigidbody2D::angularVelocity);
        b.field("gravityScale", &Rigidbody2D::gravityScale);
        b.field("isKinematic", &Rigidbody2D::isKinematic);
    }

private:
    friend class PhysicsWorld;
    std::uint64_t order_ = 0;
    bool registered_ = false;
};

} // namespace stage

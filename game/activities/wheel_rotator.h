#pragma once
#include "engine/scene/component.h"

// A wheel that spins on its own: every frame its 2D rigid body gets the angular velocity
// `speed`.
class wheel_rotator : public stage::Behaviour {
public:
    // Degrees per second, negative for clockwise.
    float speed = 0;

    void onUpdate() override;

    template <class B> static void describe(B& b) { b.field("speed", &wheel_rotator::speed); }
};

#pragma once
#include "engine/scene/component.h"

// Turns a car-wash wheel while a car drives in: every frame the wheel's own 2D rigid body
// gets the angular velocity `speed`, and `speed` becomes kDriveSpeed while
// GameManager::wheel_rotate is set, else 0. The wheel follows the flag one frame late.
class rotatewheel : public stage::Behaviour {
public:
    // Degrees per second, counter-clockwise positive, given to the rigid body this frame.
    float speed = 0;

    static constexpr float kDriveSpeed = 200.f;

    void onUpdate() override;

    template <class B> static void describe(B& b);
};

#pragma once
#include "engine/runtime.h"

namespace stage {

class EventSystem;
class Input;
class PhysicsWorld;

// Turns the beginning of a touch into a press on a collider: when a finger goes down (not
// over the UI), PhysicsWorld::pressAt delivers onPress() to the collider under it. Runs at
// Phase::UI after the event system (add it after the UI), which has hit-tested the pointers
// by then. Without an Input system, a physics world or a main camera it does nothing.
class TouchPresses : public System {
public:
    static constexpr Phases kPhases{Phase::UI};
    void wire(Runtime& rt) override;
    void run(Phase phase, Runtime& rt) override;

private:
    const Input* input_ = nullptr;
    PhysicsWorld* physics_ = nullptr;
    const EventSystem* ui_ = nullptr;
};

void installTouchPresses(Runtime& rt);

} // namespace stage

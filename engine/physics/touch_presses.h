#pragma once
#include "engine/runtime.h"

namespace stage {

// Turns the beginning of a touch into a press on a collider: when a finger goes down (not
// over the UI), PhysicsWorld::pressAt delivers onPress() to the collider under it. Runs at
// the end of Phase::UI, after the event system has hit-tested the pointers, so it needs an
// Input system and a main camera; without them it does nothing.
class TouchPresses : public System {
public:
    void run(Phase phase, Runtime& rt) override;
};

void installTouchPresses(Runtime& rt);

} // namespace stage

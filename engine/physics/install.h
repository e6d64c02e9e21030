#pragma once

namespace stage {

class Runtime;

// Adds the PhysicsWorld system to the run (colliders, rigid bodies, queries, contact events
// and presses). Call once at start, before scenes load.
void installPhysics(Runtime& rt);

} // namespace stage

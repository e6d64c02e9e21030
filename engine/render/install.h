#pragma once
#include <string>

#include "engine/runtime.h"
#include "engine/scene/math.h"

namespace stage {

struct RenderOptions {
    bool headless = false;      // offscreen driver and software renderer, nothing shown
    Vec2 windowSize{0, 0};      // pixels; (0, 0) takes the project's windowSize
    std::string title = "Playhouse";
    bool vsync = true;          // window mode only
    bool debugDraw = false;     // start with the debug view on
};

// Registers the Sprite asset loader (reads natural sizes only: works with no renderer).
void installSpriteLoader(Runtime& rt);

// The drawing subsystem: the Sprite loader, the ParticleSimulator and DrawPrep (both at
// Phase::Particles) and,
// with a window or offscreen backend, the Renderer (Phase::Draw), whose debug view shows
// the physics world's collider outlines once the run is wired. Returns false with `error`
// (also logged) when no backend can be opened; the run then goes on without drawing.
bool installRender(Runtime& rt, const RenderOptions& options, std::string* error = nullptr);

} // namespace stage

#pragma once
#include "engine/runtime.h"
#include "engine/ui/event_system.h"

namespace stage {

// Adds the UI's EventSystem (Phase::UI). When the run is wired it connects to the platform:
// pointers from the Input system (every touch by finger id; the mouse by kMousePointerId
// while it hovers with no button down), the Renderer's screen size, world-to-screen through
// the main camera, and, when the run has a Renderer, the drawing of screen canvases (in the
// renderer's canvas pass) and of world canvases (in the world's sort). Platform parts set
// before the wiring (tests) are kept.
EventSystem& installUi(Runtime& rt);

} // namespace stage

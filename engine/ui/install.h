#pragma once
#include "engine/runtime.h"
#include "engine/ui/event_system.h"

namespace stage {

// Adds the UI's EventSystem (Phase::UI) and wires it to the platform: pointers from the
// Input system (every touch by finger id; the mouse by kMousePointerId while it hovers
// with no button down), the screen size and world-to-screen mapping of the main camera,
// and, when the run has a Renderer, the drawing of screen canvases (in the renderer's
// canvas pass) and of world canvases (in the world's sort). Systems are looked up when
// used, so the install order does not matter.
EventSystem& installUi(Runtime& rt);

} // namespace stage

#pragma once
#include <functional>
#include <vector>

#include "engine/scene/math.h"

namespace stage {

// The pointer id of the mouse; fingers use their own ids (0 and up).
inline constexpr int kMousePointerId = -1;

// One pointer as the UI sees it in a frame: a finger or the mouse.
struct PointerState {
    int fingerId = kMousePointerId;
    Vec2 position;         // pixels from the top-left corner of the screen, y down
    bool pressed = false;  // finger down, or the mouse's left button held
};

// Fills `out` (cleared by the caller) with the pointers of this frame. The program wires it
// to the input system; a finger that the input system also reports as the mouse must be
// given once only, or a tap would click twice.
using PointerSource = std::function<void(std::vector<PointerState>& out)>;

} // namespace stage

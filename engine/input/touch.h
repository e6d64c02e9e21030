#pragma once
#include "engine/scene/math.h"

namespace stage {

// Where a touch is in its life. Began, Moved and Stationary last while the finger is down;
// Ended and Canceled are reported for exactly one frame, then the touch is gone.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

const char* touchPhaseName(TouchPhase p);

// One finger on the screen (or the left mouse button acting as one).
struct Touch {
    int fingerId = 0;        // the lowest id not held by another touch: 0 for a lone finger
    Vec2 position;           // pixels from the window's top-left corner: x right, y down (as SDL)
    Vec2 deltaPosition;      // pixels moved since the previous frame
    TouchPhase phase = TouchPhase::Began;
    bool fromMouse = false;  // the mouse acting as a finger
};

} // namespace stage

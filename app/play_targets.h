#pragma once
#include <vector>

#include "engine/scene/math.h"

namespace stage { class Runtime; }

namespace playhouse {

// The places in the running scene where a finger does something, as screen pixels (x right,
// y down from the top-left corner) on the current screen, read from the scene as it is now.
// Only places on the screen are listed.
struct PlayTargets {
    // Draggable items (an Interactable that may be dragged): the centre of their collider.
    std::vector<stage::Vec2> items;
    // Things that answer a tap: colliders on the "TappableObject" layer and every other
    // collider whose object the item mover can pick (it has a SortOrderScript).
    std::vector<stage::Vec2> taps;
    // Where a drop can land: placing areas, ground (a point along its top edge), and the
    // character bar's standing points.
    std::vector<stage::Vec2> drops;
    // Active, interactable UI buttons: the centre of their rectangle.
    std::vector<stage::Vec2> buttons;
    // The screen size, pixels.
    stage::Vec2 screen{0, 0};

    bool empty() const { return items.empty() && taps.empty() && drops.empty() && buttons.empty(); }
};

// Reads the targets of the active scene (and the objects kept across loads) through the main
// camera. Reads only: nothing in the scene changes. Without a main camera only the buttons
// are listed.
PlayTargets readPlayTargets(stage::Runtime& rt);

} // namespace playhouse

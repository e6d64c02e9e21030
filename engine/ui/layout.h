#pragma once
#include "engine/scene/math.h"

namespace stage {

// The anchored placement of a UI rectangle inside its parent's rectangle. Positions and
// sizes are in canvas units (pixels of the reference resolution), y up.
struct AnchoredLayout {
    Vec2 anchorMin{0.5f, 0.5f};     // 0..1 of the parent, lower-left anchor
    Vec2 anchorMax{0.5f, 0.5f};     // 0..1 of the parent, upper-right anchor
    Vec2 pivot{0.5f, 0.5f};         // 0..1 of the own rectangle
    Vec2 anchoredPosition;          // the pivot's offset from the anchors' reference point
    Vec2 sizeDelta{0, 0};           // the size minus the anchors' span
};

// The rectangle (lower-left corner and size, y up) of `layout` inside `parent`. The anchors
// span anchorMin..anchorMax of the parent; the size is that span plus sizeDelta; the pivot
// sits at the point of the span given by the pivot, moved by anchoredPosition. So an
// element anchored to a corner keeps its distance to that corner whatever the parent's size.
Rect layoutInParent(const Rect& parent, const AnchoredLayout& layout);

// The scale from canvas units to screen pixels for a screen of `screen` pixels and a
// reference resolution of `reference` units: the width ratio and the height ratio blended
// in log space by `match` (0: follow the width, 1: follow the height, 0.5: halfway).
float canvasScaleFactor(Vec2 screen, Vec2 reference, float match);

} // namespace stage

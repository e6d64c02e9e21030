#pragma once
#include "engine/scene/math.h"

namespace stage {

// An axis-aligned rectangle on the screen in pixels: x, y is the top-left corner, y down.
struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    constexpr Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    constexpr bool operator==(const ScreenRect&) const = default;
};

} // namespace stage

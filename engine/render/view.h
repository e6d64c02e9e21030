#pragma once
#include "engine/scene/math.h"

namespace stage {

// How the world maps to the screen for one frame: an orthographic view centred on a world
// point, with `pixelsPerUnit` screen pixels per world unit. World y points up, screen y
// (pixels from the top-left corner, like SDL) points down.
struct View {
    Vec2 center;              // world units
    float pixelsPerUnit = 100;
    Vec2 screen{1920, 1080};  // pixels

    // orthographicSize is half the view height in world units.
    static View orthographic(Vec2 center, float orthographicSize, Vec2 screen) {
        float half = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
        return {center, screen.y / (2 * half), screen};
    }
    Vec2 worldToScreen(Vec2 w) const {
        return {screen.x * 0.5f + (w.x - center.x) * pixelsPerUnit, screen.y * 0.5f - (w.y - center.y) * pixelsPerUnit};
    }
    Vec2 screenToWorld(Vec2 p) const {
        return {center.x + (p.x - screen.x * 0.5f) / pixelsPerUnit, center.y - (p.y - screen.y * 0.5f) / pixelsPerUnit};
    }
    // worldToScreen as a matrix, to compose with an object's local-to-world matrix.
    Affine worldToScreenAffine() const {
        return {pixelsPerUnit, 0, 0, -pixelsPerUnit, screen.x * 0.5f - center.x * pixelsPerUnit,
                screen.y * 0.5f + center.y * pixelsPerUnit};
    }
    // The world rectangle the view shows.
    Rect worldRect() const {
        Vec2 half = screen / (2 * pixelsPerUnit);
        return {center.x - half.x, center.y - half.y, half.x * 2, half.y * 2};
    }
};

} // namespace stage

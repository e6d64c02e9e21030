#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

namespace stage {

Rect layoutInParent(const Rect& parent, const AnchoredLayout& l) {
    const Vec2 spanMin{parent.x + parent.width * l.anchorMin.x, parent.y + parent.height * l.anchorMin.y};
    const Vec2 spanMax{parent.x + parent.width * l.anchorMax.x, parent.y + parent.height * l.anchorMax.y};
    const Vec2 span = spanMax - spanMin;
    const Vec2 size = span + l.sizeDelta;
    const Vec2 pivotAt{spanMin.x + span.x * l.pivot.x + l.anchoredPosition.x,
                       spanMin.y + span.y * l.pivot.y + l.anchoredPosition.y};
    return {pivotAt.x - size.x * l.pivot.x, pivotAt.y - size.y * l.pivot.y, size.x, size.y};
}

float canvasScaleFactor(Vec2 screen, Vec2 reference, float match) {
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
    // Blending the logarithms keeps the blend symmetric: a screen twice as wide and half as
    // high as the reference gets a scale of 1 at a match of 0.5.
    const float m = std::clamp(match, 0.f, 1.f);
    const float lw = std::log2(screen.x / reference.x);
    const float lh = std::log2(screen.y / reference.y);
    return std::exp2(lw + (lh - lw) * m);
}

} // namespace stage

/*
 * Draws bounds, sorting numbers and collider outlines over the frame while the renderer's debug
 * flag is set. Drawable bounds are turned into pixels here through the context's view, while
 * collider shapes are handed on in world units. The collider source fills a vector kept as a
 * member, so its storage can be reused from frame to frame; with no source set, the work ends
 * after the drawables.
 */
#include "engine/render/debug_view.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/render/render_context.h"
#include "engine/render/renderer.h"

namespace stage {

float drawDebugNumber(RenderContext& ctx, Vec2 p, int value, float height, Color c) {
    // Segments a-g of a seven-segment digit, as bits: a top, b top-right, c bottom-right,
    // d bottom, e bottom-left, f top-left, g middle.
    static const unsigned char kDigits[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    const float w = height * 0.5f, h = height, gap = height * 0.25f;
    char buf[16];
    int n = std::snprintf(buf, sizeof buf, "%d", value);
    float x = p.x;
    for (int i = 0; i < n; ++i) {
        const float top = p.y, mid = p.y + h * 0.5f, bot = p.y + h;
        if (buf[i] == '-') {
            ctx.lineScreen({x, mid}, {x + w, mid}, c);
        } else {
            // With the minus sign handled above, %d leaves only decimal digits, so the index stays
            // within 0 to 9.
            unsigned s = kDigits[buf[i] - '0'];
            if (s & 0x01) ctx.lineScreen({x, top}, {x + w, top}, c);
            if (s & 0x02) ctx.lineScreen({x + w, top}, {x + w, mid}, c);
            if (s & 0x04) ctx.lineScreen({x + w, mid}, {x + w, bot}, c);
            if (s & 0x08) ctx.lineScreen({x, bot}, {x + w, bot}, c);
            if (s & 0x10) ctx.lineScreen({x, mid}, {x, bot}, c);
            if (s & 0x20) ctx.lineScreen({x, top}, {x, mid}, c);
            if (s & 0x40) ctx.lineScreen({x, mid}, {x + w, mid}, c);
        }
        x += w + gap;
    }
    // The width includes the gap after the last character: at height 12 each one advances 6 + 3
    // pixels, so -10 returns 27.
    return x - p.x;
}

void DebugView::drawScreen(RenderContext& ctx) {
    if (!renderer_.debugDraw) return;
    const View& view = ctx.view();
    const Color boundsColor{1, 0.85f, 0.1f, 0.9f};
    for (Drawable* d : renderer_.drawnLastFrame()) {
        Bounds b;
        if (!d->drawBounds(b)) continue;
        // World y points up and screen y down, so the top-left screen corner comes from the
        // smallest x and the largest y.
        Vec2 lo = view.worldToScreen({b.min().x, b.max().y}), hi = view.worldToScreen({b.max().x, b.min().y});
        ctx.outlineRectScreen({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, boundsColor);
        const float digitHeight = 12;
        int order = d->drawOrder();
        // Counts the characters to be printed, so the dark box can be drawn before the number on
        // top of it. For -12 the count starts at 2, for the sign and one digit, and one division
        // makes it 3: a box 3 * 9 + 4 = 31 pixels wide.
        int digits = order < 0 ? 2 : 1;
        for (int v = std::abs(order); v >= 10; v /= 10) ++digits;
        ctx.fillRectScreen({lo.x + 1, lo.y + 1, digits * 9.f + 4, digitHeight + 6}, {0, 0, 0, 0.6f});
        drawDebugNumber(ctx, {lo.x + 4, lo.y + 4}, order, digitHeight, boundsColor);
    }
    if (!colliders_) return;
    outlines_.clear();
    colliders_(outlines_);
    for (const ColliderOutline& o : outlines_) {
        Color c = o.isTrigger ? Color{0.2f, 0.9f, 1, 1} : Color{0.2f, 1, 0.3f, 1};
        if (o.isCircle) {
            constexpr int kSegments = 32;
            Vec2 pts[kSegments];
            for (int i = 0; i < kSegments; ++i) {
                // Steps of 11.25 degrees put the last point at 348.75, so the first point is not
                // repeated.
                float a = i * (360.f / kSegments) * kDegToRad;
                pts[i] = o.center + Vec2{std::cos(a), std::sin(a)} * o.radius;
            }
            ctx.polylineWorld(pts, kSegments, true, c);
        } else {
            ctx.polylineWorld(o.corners.data(), 4, true, c);
        }
    }
}

} // namespace stage

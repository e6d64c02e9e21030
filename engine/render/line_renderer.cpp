/*
 * Builds a line as one strip: two vertices per point, set apart across the line, and two triangles
 * per segment. The points are first taken to world units and measured, so that width, colour and
 * texture position follow the distance along the line and not the point's index. The vertices and
 * indices gather in lists owned by the context, and a single call at the end draws them.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/content/describe.h"
#include "engine/render/render_context.h"
#include "engine/render/renderer.h"
#include "engine/runtime.h"

namespace stage {

STAGE_REGISTER(LineRenderer)

void LineRenderer::onEnable() {
    if (auto* r = runtime().system<Renderer>()) r->addDrawable(this);
}

void LineRenderer::onDisable() {
    if (auto* r = runtime().system<Renderer>()) r->removeDrawable(this);
}

namespace {
Vec2 normalised(Vec2 v) {
    float l = v.length();
    // A vector too short to have a usable direction gives zero, which the callers test for,
    // instead of a division by almost nothing.
    return l > 1e-9f ? v / l : Vec2{0, 0};
}
Vec2 leftNormal(Vec2 dir) { return {-dir.y, dir.x}; }
} // namespace

void LineRenderer::draw(RenderContext& ctx) {
    const std::size_t n = positions.size();
    if (n < 2) return;
    world_.clear();
    along_.clear();
    const Affine& m = transform().localToWorld();
    for (const Vec3& p : positions) world_.push_back(useWorldSpace ? p.xy() : m.apply(p.xy()));
    float total = 0;
    along_.push_back(0);
    for (std::size_t i = 1; i < n; ++i) {
        total += distance(world_[i], world_[i - 1]);
        along_.push_back(total);
    }
    // When all points coincide there is no direction to draw in, and t below would divide by zero.
    if (total <= 1e-9f) return;

    auto& verts = ctx.vertices();
    auto& idx = ctx.indices();
    const View& view = ctx.view();
    Vec2 lastDir{0, 0};
    for (std::size_t i = 0; i < n; ++i) {
        // Directions of the segments before and after the point (zero-length ones skipped).
        Vec2 in = i > 0 ? normalised(world_[i] - world_[i - 1]) : Vec2{0, 0};
        Vec2 out = i + 1 < n ? normalised(world_[i + 1] - world_[i]) : Vec2{0, 0};
        // The first point borrows the direction of the segment after it and the last point that of
        // the one before, so the ends are cut square. Between repeated points the last known
        // direction is used.
        if (in == Vec2{0, 0}) in = out == Vec2{0, 0} ? lastDir : out;
        if (out == Vec2{0, 0}) out = in;
        lastDir = out;
        Vec2 nIn = leftNormal(in), nOut = leftNormal(out);
        Vec2 miter = normalised(nIn + nOut);
        if (miter == Vec2{0, 0}) miter = nOut;  // a full turn back
        float cosHalf = miter.x * nOut.x + miter.y * nOut.y;
        // At a right-angle turn cosHalf is about 0.707, so the offset grows by 1.414 and the
        // segments keep their width. The cap of 3 stops a sharp turn from making a long spike.
        float miterScale = std::min(1.f / std::max(cosHalf, 1e-3f), 3.f);

        float t = along_[i] / total;
        float half = 0.5f * lerp(startWidth, endWidth, t) * miterScale;
        SDL_Color c = toSdlColor(lerp(startColor, endColor, t));
        Vec2 a = view.worldToScreen(world_[i] + miter * half);
        Vec2 b = view.worldToScreen(world_[i] - miter * half);
        verts.push_back(SDL_Vertex{{a.x, a.y}, c, {t, 0}});
        verts.push_back(SDL_Vertex{{b.x, b.y}, c, {t, 1}});
        if (i + 1 < n) {
            // Point i owns vertices 2i and 2i + 1, so the first segment uses 0, 1, 2 and 1, 3, 2.
            // This counts from 0 and so relies on the vertex list being empty when drawing starts.
            int k = static_cast<int>(2 * i);
            idx.insert(idx.end(), {k, k + 1, k + 2, k + 1, k + 3, k + 2});
        }
    }
    float artScale = 1;
    // The scale is taken across the line at its wider end: a width of 0.5 at 100 pixels per unit
    // with an image 25 pixels high gives 2.
    if (texture && texture->pixelSize.y > 0)
        artScale = std::max(startWidth, endWidth) * view.pixelsPerUnit / texture->pixelSize.y;
    ctx.drawGeometry(texture.get(), artScale);
}

} // namespace stage

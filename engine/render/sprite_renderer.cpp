/*
 * Keeps a sprite in the renderer's world sort while its component is enabled, and works out the
 * world box around it. Drawing and bounds both start from the object's local-to-world matrix and
 * the same size choice, so a change to how a mode is sized or flipped has to be made in both. A
 * missing sprite is allowed throughout: nothing is drawn and no draw bounds are reported.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>

#include "engine/content/describe.h"
#include "engine/render/render_context.h"
#include "engine/render/renderer.h"
#include "engine/runtime.h"

namespace stage {

STAGE_REGISTER(SpriteRenderer)

Bounds worldBounds(const Affine& m, const Rect& r, float z) {
    // All four corners are needed because rotation can make any of them the extreme one: a unit
    // square turned 45 degrees needs a box about 1.41 wide.
    const Vec2 corners[4] = {m.apply({r.x, r.y}), m.apply({r.x + r.width, r.y}), m.apply({r.x, r.y + r.height}),
                             m.apply({r.x + r.width, r.y + r.height})};
    Vec2 lo = corners[0], hi = corners[0];
    for (const Vec2& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {Vec3((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, z), Vec3((hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, 0)};
}

Vec2 SpriteRenderer::drawnSize() const {
    if (!sprite) return {0, 0};
    return drawMode == SpriteDrawMode::Sliced ? size : sprite->size();
}

Bounds SpriteRenderer::bounds() const {
    const Vec3 p = transform().position();
    if (!sprite) return {p, Vec3(0, 0, 0)};
    Rect r = sprite->localRect(drawnSize());
    // Flips mirror about the pivot, which moves the box when the pivot is off-centre.
    if (flipX) r.x = -(r.x + r.width);
    // With the pivot at the bottom edge and height 2, y goes from 0 to -2, so the box hangs below
    // the pivot.
    if (flipY) r.y = -(r.y + r.height);
    return worldBounds(transform().localToWorld(), r, p.z);
}

bool SpriteRenderer::drawBounds(Bounds& out) const {
    if (!sprite) return false;
    out = bounds();
    return true;
}

void SpriteRenderer::onCreate() {
    // Both components must be zero for this default; a size of (3, 0) is kept as set.
    if (drawMode == SpriteDrawMode::Sliced && sprite && size == Vec2{0, 0}) size = sprite->size();
}

void SpriteRenderer::onEnable() {
    if (auto* r = runtime().system<Renderer>()) r->addDrawable(this);
}

void SpriteRenderer::onDisable() {
    if (auto* r = runtime().system<Renderer>()) r->removeDrawable(this);
}

bool SpriteRenderer::coversScreen(RenderContext& ctx) {
    // A sliced sprite answers false whatever its size.
    return sprite && drawMode == SpriteDrawMode::Simple &&
           ctx.spriteCoversScreen(*sprite, transform().localToWorld(), color, flipX, flipY);
}

void SpriteRenderer::draw(RenderContext& ctx) {
    if (!sprite) return;
    if (drawMode == SpriteDrawMode::Sliced)
        ctx.drawSpriteSliced(*sprite, transform().localToWorld(), size, color, flipX, flipY);
    else
        ctx.drawSprite(*sprite, transform().localToWorld(), color, flipX, flipY);
}

} // namespace stage

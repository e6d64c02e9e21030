/*
 * Draws UI shapes and text in screen pixels by turning each call into one on the render context.
 * Sprites are either stretched or nine-sliced, and a partial fill is cut from the right. Text is
 * first turned into a cached texture by the rasterizer and then placed by its alignment.
 */
#include "engine/ui/render_painter.h"

#include <algorithm>
#include <cmath>

#include "engine/render/render_context.h"
#include "engine/render/sprite.h"
#include "engine/ui/text_rasterizer.h"

namespace stage {

namespace {
Rect toRect(const ScreenRect& r) { return {r.x, r.y, r.w, r.h}; }
} // namespace

void RenderPainter::fillRect(const ScreenRect& r, Color c) { ctx_.fillRectScreen(toRect(r), c); }

void RenderPainter::drawSprite(const Sprite& sprite, const ScreenRect& r, Color tint, float fillX, float borderScale) {
    const float f = std::clamp(fillX, 0.f, 1.f);
    if (f <= 0) return;
    // The stretched case narrows the target and the source together, so the picture is cut, not
    // squeezed: a width of 200 with a fill of 0.25 draws the sprite's left quarter 50 pixels wide.
    if (borderScale <= 0) {
        ctx_.drawSpriteScreen(sprite, {r.x, r.y, r.w * f, r.h}, tint, {0, 0, f, 1});
        return;
    }
    // A partly filled nine-slice keeps its shape and is cut at the fill's edge.
    SDL_Renderer* sdl = ctx_.sdl();
    // The clip rectangle is state of the SDL renderer, so the earlier one is saved here and put
    // back after drawing; otherwise later draws would be cut too.
    SDL_Rect old;
    const bool hadClip = SDL_RenderIsClipEnabled(sdl);
    if (hadClip) SDL_RenderGetClipRect(sdl, &old);
    if (f < 1) {
        SDL_Rect clip{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                      static_cast<int>(std::ceil(r.w * f)), static_cast<int>(std::ceil(r.h)) + 1};
        SDL_RenderSetClipRect(sdl, &clip);
    }
    ctx_.drawSlicedScreen(sprite, toRect(r), borderScale, tint);
    if (f < 1) SDL_RenderSetClipRect(sdl, hadClip ? &old : nullptr);
}

bool RenderPainter::spriteCoversScreen(const Sprite& sprite, const ScreenRect& r, Color tint) {
    return ctx_.spriteScreenCoversScreen(sprite, toRect(r), tint);
}

void RenderPainter::drawText(const void* key, const TextRun& run, const ScreenRect& r) {
    // A wrap width of 0 means breaking at line breaks only, so a very narrow rectangle is raised
    // to 1 to stay wrapped.
    const int wrap = run.wrap ? std::max(1, static_cast<int>(std::lround(r.w))) : 0;
    const TextRasterizer::Result t = text_.get(key, run, wrap);
    if (!t.texture) return;
    // The enum runs row by row in threes: MiddleRight is 5, giving column 2 and row 1.
    const int column = static_cast<int>(run.alignment) % 3;
    const int row = static_cast<int>(run.alignment) / 3;
    const float w = static_cast<float>(t.width), h = static_cast<float>(t.height);
    const float x = column == 0 ? r.x : column == 1 ? r.x + (r.w - w) * 0.5f : r.x + r.w - w;
    const float y = row == 0 ? r.y : row == 1 ? r.y + (r.h - h) * 0.5f : r.y + r.h - h;
    // Whole pixels keep the glyphs sharp.
    ctx_.drawTextureScreen(t.texture, {std::round(x), std::round(y), w, h}, run.color);
}

} // namespace stage

/*
 * Keeps an overlay registered with the renderer while enabled, and paints it over the whole output
 * in screen pixels.
 */
#include "engine/render/screen_overlay.h"

#include <algorithm>

#include "engine/content/describe.h"
#include "engine/render/render_context.h"
#include "engine/render/renderer.h"
#include "engine/runtime.h"

namespace stage {

STAGE_REGISTER(ScreenOverlay)

void ScreenOverlay::onEnable() {
    if (auto* r = runtime().system<Renderer>()) r->addOverlay(this);
}

void ScreenOverlay::onDisable() {
    if (auto* r = runtime().system<Renderer>()) r->removeOverlay(this);
}

void ScreenOverlay::drawOverlay(RenderContext& ctx) const {
    Color c = color;
    // Opacity is clamped before it scales the alpha, so colour alpha 0.5 at opacity 2 still draws
    // at 0.5.
    c.a *= std::clamp(opacity, 0.f, 1.f);
    if (c.a <= 0) return;
    Vec2 s = ctx.screenSize();
    Rect full{0, 0, s.x, s.y};
    if (texture) ctx.drawSpriteScreen(*texture, full, c);
    else ctx.fillRectScreen(full, c);
}

} // namespace stage

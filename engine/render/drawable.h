#pragma once
#include <cstdint>
#include <string>

#include "engine/scene/math.h"

namespace stage {

class Component;
class RenderContext;

// Something drawn in the world through the main camera. Every registered drawable takes
// part in one sort: by sorting layer (its index in the project's sortingLayers; an unknown
// name sorts as "Default"), then sorting order (higher is drawn later, in front), then
// creation order (the owner's object serial, then the owner's index among the object's
// components). Sprite, line and particle renderers are drawables; other subsystems (world
// canvases of the UI) implement it and register with Renderer::addDrawable.
class Drawable {
public:
    virtual ~Drawable() = default;
    virtual const std::string& drawLayerName() const = 0;
    virtual int drawOrder() const = 0;
    // The component that owns the drawable (for the creation-order tie-break).
    virtual const Component& drawOwner() const = 0;
    // Draws in world units through ctx (ctx.view() is the main camera's view).
    virtual void draw(RenderContext& ctx) = 0;
    // World bounds, for the debug view; false when it has none.
    virtual bool drawBounds(Bounds& out) const { return false; }
    // True when what it would draw now covers the whole screen with opaque pixels (then the
    // frame needs no clearing). False when unsure.
    virtual bool coversScreen(RenderContext& ctx) { return false; }

private:
    friend class Renderer;
    int drawSlot_ = -1;  // index in the renderer's list, -1 when not registered
};

// The screen-space passes, drawn after the world in this order.
enum class ScreenPass {
    Canvas,   // screen-space UI canvases
    Overlay,  // the full-screen overlays (ScreenOverlay)
    Ads,      // the ads SDK's own views (banner, full-screen formats, debugger)
    Debug,    // the debug view
};

// Something drawn in screen pixels after the world: a pass, then an order within the pass
// (lower first), then registration order.
class ScreenDrawer {
public:
    virtual ~ScreenDrawer() = default;
    virtual ScreenPass screenPass() const { return ScreenPass::Canvas; }
    virtual int screenOrder() const { return 0; }
    virtual void drawScreen(RenderContext& ctx) = 0;
    // Whether what it paints first hides the whole screen with opaque pixels (asked of the
    // first canvas drawer before the world is drawn: the world and the clear are then left out).
    virtual bool coversScreen(RenderContext& ctx) { return false; }

private:
    friend class Renderer;
    int screenSlot_ = -1;
    std::uint64_t screenSeq_ = 0;
};

} // namespace stage

#pragma once
#include <functional>
#include <vector>

#include "engine/physics/debug_outline.h"
#include "engine/render/drawable.h"

namespace stage {

class Renderer;
class Runtime;

// The debug view, drawn last while Renderer::debugDraw is set: the world bounds of every
// drawn drawable that has bounds (sprite renderers) with its sorting order printed at its
// top-left corner, and the outlines of colliders (green, triggers cyan) from the collider
// source.
class DebugView : public ScreenDrawer {
public:
    DebugView(Renderer& renderer, Runtime& rt) : renderer_(renderer), rt_(rt) {}

    ScreenPass screenPass() const override { return ScreenPass::Debug; }
    void drawScreen(RenderContext& ctx) override;

    // Where collider outlines come from (the physics world); none by default.
    using ColliderSource = std::function<void(std::vector<ColliderOutline>&)>;
    void setColliderSource(ColliderSource source) { colliders_ = std::move(source); }

private:
    Renderer& renderer_;
    Runtime& rt_;
    ColliderSource colliders_;
    std::vector<ColliderOutline> outlines_;
};

// Prints an integer with seven-segment digits `height` pixels tall, its top-left corner at
// `topLeft` (pixels); returns the width drawn.
float drawDebugNumber(RenderContext& ctx, Vec2 topLeft, int value, float height, Color c);

} // namespace stage

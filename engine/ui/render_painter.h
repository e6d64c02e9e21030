#pragma once
#include "engine/ui/painter.h"

namespace stage {

class RenderContext;
class TextRasterizer;

// Draws UI and ads placeholders through the renderer's SDL context (screen pixels), text
// through a TextRasterizer bound to the same SDL renderer.
class RenderPainter : public UiPainter {
public:
    RenderPainter(RenderContext& ctx, TextRasterizer& text) : ctx_(ctx), text_(text) {}

    void fillRect(const ScreenRect& r, Color c) override;
    void drawSprite(const Sprite& sprite, const ScreenRect& r, Color tint, float fillX, float borderScale) override;
    void drawText(const void* key, const TextRun& run, const ScreenRect& r) override;
    bool spriteCoversScreen(const Sprite& sprite, const ScreenRect& r, Color tint) override;

private:
    RenderContext& ctx_;
    TextRasterizer& text_;
};

} // namespace stage

#pragma once
#include <string_view>

#include "engine/scene/math.h"
#include "engine/ui/screen_rect.h"

namespace stage {

struct Sprite;

// Where text sits in its rectangle: the row (upper, middle, lower) and the column
// (left, centre, right). Each line of wrapped text is aligned on its own.
enum class TextAlignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// One block of text to draw.
struct TextRun {
    std::string_view text;  // UTF-8; "\n" breaks a line
    float pixelSize = 0;    // font size in pixels on the screen
    Color color;
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool bold = false;
    bool wrap = true;       // break lines that are wider than the rectangle
};

// What UI and ads placeholders draw with. One implementation draws through an
// SDL_Renderer (sdl_painter.h); tests use a recording one. All rectangles in pixels.
class UiPainter {
public:
    virtual ~UiPainter() = default;
    // A plain rectangle, blended by the colour's alpha.
    virtual void fillRect(const ScreenRect& r, Color c) = 0;
    // The sprite stretched over `r`, tinted by `tint`. With `borderScale` > 0 it is drawn
    // nine-sliced, its borders `borderScale` pixels per art pixel. Only the left `fillX`
    // (0..1) of the rectangle is drawn.
    virtual void drawSprite(const Sprite& sprite, const ScreenRect& r, Color tint, float fillX = 1,
                            float borderScale = 0) = 0;
    // Text inside `r`. `key` names the caller (a Text component, an ad view) so that the
    // rasterised text can be kept until the caller's text or style changes.
    virtual void drawText(const void* key, const TextRun& run, const ScreenRect& r) = 0;
    // Whether drawSprite(sprite, r, tint) would hide the whole screen with opaque pixels, so
    // that nothing drawn before it shows. False when the painter cannot tell.
    virtual bool spriteCoversScreen(const Sprite& sprite, const ScreenRect& r, Color tint) { return false; }
    // A rectangle's outline `thickness` pixels wide, inside `r`.
    virtual void outlineRect(const ScreenRect& r, Color c, float thickness) {
        fillRect({r.x, r.y, r.w, thickness}, c);
        fillRect({r.x, r.y + r.h - thickness, r.w, thickness}, c);
        fillRect({r.x, r.y, thickness, r.h}, c);
        fillRect({r.x + r.w - thickness, r.y, thickness, r.h}, c);
    }
};

} // namespace stage

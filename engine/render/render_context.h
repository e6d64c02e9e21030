#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/render/draw_recording.h"
#include "engine/render/texture_cache.h"
#include "engine/render/view.h"
#include "engine/scene/math.h"

namespace stage {

class Runtime;
struct Sprite;

// 8-bit colour for SDL from a [0, 1] colour (clamped).
SDL_Color toSdlColor(Color c);

// What a drawable or screen drawer draws with during a frame: the SDL renderer, the view
// of the main camera and the texture cache, and drawing helpers in world units (through
// the view) or in screen pixels (origin at the top-left, y down).
class RenderContext {
public:
    RenderContext(SDL_Renderer* renderer, TextureCache& textures, Runtime& rt);
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    SDL_Renderer* sdl() const { return renderer_; }
    Runtime& runtime() const { return rt_; }
    TextureCache& textures() const { return textures_; }
    const View& view() const { return view_; }
    void setView(const View& v) { view_ = v; }
    Vec2 screenSize() const { return view_.screen; }

    // World drawing. localToWorld places the sprite's local space (pivot at the origin,
    // world units); flips mirror it about the pivot. Rotation, scale and mirroring are
    // drawn exactly; a skew (rotated parent with non-uniform scale) is approximated.
    void drawSprite(const Sprite& s, const Affine& localToWorld, Color tint, bool flipX = false, bool flipY = false);
    // A nine-slice sprite of drawn size `size` (world units, local space): the corners keep
    // their size, edges and centre stretch. Borders shrink in proportion when the size is
    // smaller than the two borders together.
    void drawSpriteSliced(const Sprite& s, const Affine& localToWorld, Vec2 size, Color tint, bool flipX = false,
                          bool flipY = false);
    // Whether drawSprite with these values would cover the whole screen with opaque pixels
    // (an opaque texture, full alpha, not turned), so that nothing drawn before it shows.
    bool spriteCoversScreen(const Sprite& s, const Affine& localToWorld, Color tint, bool flipX = false,
                            bool flipY = false);

    // Screen drawing (pixels). `uv` picks a part of the image, in fractions of its size
    // from its top-left corner (a horizontal fill of f is {0, 0, f, 1} with a rectangle f
    // times as wide).
    void drawSpriteScreen(const Sprite& s, const Rect& pixels, Color tint, const Rect& uv = {0, 0, 1, 1});
    // Whether drawSpriteScreen(s, pixels, tint) would cover the whole screen with opaque
    // pixels (an opaque texture at full alpha over every pixel).
    bool spriteScreenCoversScreen(const Sprite& s, const Rect& pixels, Color tint);
    // A nine-slice sprite in a pixel rectangle; the borders are drawn at
    // `pixelsPerArtPixel` screen pixels per art pixel.
    void drawSlicedScreen(const Sprite& s, const Rect& pixels, float pixelsPerArtPixel, Color tint);
    // An SDL texture in a pixel rectangle (text labels, the ads SDK's views).
    void drawTextureScreen(SDL_Texture* tex, const Rect& pixels, Color tint);
    void fillRectScreen(const Rect& pixels, Color c);
    void outlineRectScreen(const Rect& pixels, Color c);
    void lineScreen(Vec2 a, Vec2 b, Color c);
    // A polyline of world points (closed: back to the first), one pixel wide.
    void polylineWorld(const Vec2* points, int count, bool closed, Color c);

    // Triangles: fill vertices() (screen pixels) and indices(), then drawGeometry. The
    // buffers are kept between calls and cleared by drawGeometry, so no frame allocates.
    std::vector<SDL_Vertex>& vertices() { return vertices_; }
    std::vector<int>& indices() { return indices_; }
    // With a sprite, its texture at `artScale` screen pixels per art pixel (vertex
    // tex_coord in 0..1); without one, plain vertex colours.
    void drawGeometry(const Sprite* texture, float artScale);

    // Fills the whole screen with `c` (opaque).
    void clear(SDL_Color c);

    // Draw calls issued this frame (SDL copies and geometry batches).
    int drawCalls = 0;
    // Appends every SDL drawing call made from now on to `out`, until called with null.
    void recordTo(std::vector<RecordedDraw>* out) { recording_ = out; }
    // Times a colour strip for large translucent fills was painted (software renderer): a
    // fill colour seen in recent frames is not painted again.
    std::uint64_t fillStripsPainted() const { return fillStripsPainted_; }

private:
    // Whether the local rectangle, mapped to screen pixels, reaches into the screen.
    bool touchesScreen(const Rect& local, const Affine& localToScreen) const;
    // Where a copy of the local rectangle (x0, y0)-(x1, y1) (local y up) mapped to the screen
    // by M lands: SDL copies an axis-aligned rectangle turned about a point.
    struct Placement {
        bool visible = false;  // false: degenerate or off the screen
        SDL_FRect target{};
        SDL_FPoint center{};
        double angle = 0;  // degrees clockwise
        bool mirrored = false;
    };
    Placement place(float x0, float y0, float x1, float y1, const Affine& M) const;
    // Copies src of the texture over the local rectangle (x0, y0)-(x1, y1) mapped to the
    // screen by M; the top of src lands on local y1.
    void copyTransformed(const TextureCache::Texture& t, const SDL_Rect& src, float x0, float y0, float x1, float y1,
                         const Affine& M, Color tint);
    void setTint(SDL_Texture* tex, Color tint);
    // setTint for a texture of the cache, and its blend mode: a plain copy when the pixels of
    // `source` (null: the whole texture) are all opaque and copied unturned at full alpha
    // (blending them changes nothing, and costs most of a software frame), blending otherwise.
    void setCacheTint(const TextureCache::Texture& t, Color tint, bool unturned, const SDL_Rect* source = nullptr);
    // An unturned, unscaled, unmirrored copy at full alpha of `src` that holds a large part
    // of the texture's opaque area: that part is copied plainly and the bands around it
    // blended. False when it does not apply (nothing drawn).
    bool copySplitAtOpaqueArea(const TextureCache::Texture& t, const SDL_Rect& src, const SDL_FRect& target,
                               Color tint);
    // Adds a call to the recording with the texture's current modulation and blend mode.
    RecordedDraw& record(RecordedDraw::Kind kind, SDL_Texture* tex);
    // A nine-slice of drawn size `size` (local units) mapped to the screen by m.
    void drawNine(const Sprite& s, const TextureCache::Texture& t, Vec2 size, const Affine& m, Color tint);

    // A translucent plain rectangle over a large part of the screen, drawn by the software
    // renderer as copies, band by band, from an opaque strip of its colour with a constant
    // alpha, which it blends about four times faster than a filled rectangle (a fader or a
    // popup's dimming layer is one every frame). False when it does not apply.
    bool fillByCopy(const Rect& px, SDL_Color c);
    // A screen-wide strip of kFillStripRows rows of the colour `pixel` (0xRRGGBB): one kept
    // from an earlier fill, or the least recently used one painted anew, so that a frame
    // with a few fill colours (a dimming layer under a fader) paints no pixels of its own.
    struct FillStrip {
        SDL_Texture* texture = nullptr;
        Uint32 pixel = 0;
        std::uint64_t lastUse = 0;
    };
    static constexpr int kFillStripRows = 128;
    static constexpr std::size_t kFillColours = 4;
    FillStrip* fillStrip(Uint32 pixel, int width);

    SDL_Renderer* renderer_;
    bool software_ = false;
    std::vector<FillStrip> fillStrips_;
    int fillStripWidth_ = 0;
    std::uint64_t fillUses_ = 0;
    std::uint64_t fillStripsPainted_ = 0;
    TextureCache& textures_;
    Runtime& rt_;
    View view_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<RecordedDraw>* recording_ = nullptr;
};

} // namespace stage

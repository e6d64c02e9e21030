#pragma once
#include <SDL_rect.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/math.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace stage {

struct Sprite;
class Log;
class ContentPaths;

// Rasterises sprite images into textures of one SDL renderer, once per file and size (two
// sprites of one file at different art sizes each get their own textures).
// SVG files are rasterised at the size they are shown (IMG_LoadSizedSVG_RW), PNG files at
// their own size. Sizes are rounded up to buckets a quarter octave apart (factors of 2^0.25
// ≈ 1.19), so that a sprite being zoomed or tweened in scale is rasterised a few times, not
// every frame, and is never drawn magnified by more than one bucket step. A sprite shown up
// to kShrinkSteps buckets smaller than a texture it has draws that one scaled down.
//
// An SVG that was rasterised at build time (tools/artgen) is read instead: the content file
// "raster/<sprite path>.<bucket>.raster" (in the build's generated folder) is taken when it
// holds the size wanted and was made from the same source bytes; otherwise the SVG is
// rasterised here.
class TextureCache {
public:
    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;   // pixels
        float scale = 1;             // texture pixels per art pixel
        int bucket = 0;
        Vec2 artSize;                // the sprite's art size it was made for (pixels)
        std::uint64_t lastUsed = 0;  // frame number
        // Every pixel fully opaque (seen when it was rasterised): it may be drawn without
        // blending, which the software renderer does several times faster.
        bool opaque = false;
        // A rectangle of texture pixels that are all fully opaque (the whole texture when
        // opaque; empty when the texture has no such part worth copying on its own): the
        // inside of a piece of furniture with a soft outline, a panel's middle.
        SDL_Rect opaqueArea{0, 0, 0, 0};
    };

    // `prebuilt` finds the files rasterised at build time (none: always rasterise here).
    TextureCache(SDL_Renderer* renderer, Log& log, const ContentPaths* prebuilt = nullptr);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of a sprite's image for `artScale` screen pixels per art pixel (rounded
    // up to its bucket; capped at the renderer's maximum texture size). Null when the
    // image cannot be decoded (logged once per file). The pointer stays valid until the next
    // get or eviction.
    const Texture* get(const Sprite& sprite, float artScale);
    // Marks the frame whose draws follow (for eviction).
    void beginFrame(std::uint64_t frame) { frame_ = frame; }
    // Frees textures not used for `frames` frames.
    void evictUnused(std::uint64_t frames);
    void clear();

    std::size_t textureCount() const;
    // How many times an image was rasterised or decoded (to check caching), and how many of
    // those were read from files rasterised at build time.
    std::uint64_t rasterCount() const { return rasters_; }
    std::uint64_t prebuiltCount() const { return prebuilt_; }

    static constexpr int kShrinkSteps = 2;  // a factor of 2^0.5 at most
    static int bucketFor(float artScale);
    static float bucketScale(int bucket);
    // The pixel size an SVG of `pixelSize` art pixels is rasterised at for `bucket`, no side
    // longer than `maxTextureSize`.
    static void svgRasterSize(Vec2 pixelSize, int bucket, int maxTextureSize, int& width, int& height);
    // The content path of the file rasterised at build time for a sprite path and bucket.
    static std::string prebuiltPath(std::string_view spritePath, int bucket);
    // On the software renderer, art whose every pixel is opaque is kept without an alpha
    // channel, in the screen's format, so that an unblended copy of it is a straight copy of
    // its rows (about 2.5 times faster than converting each pixel) and a faded one takes
    // SDL's fast constant-alpha blend (about 7 times). Blended at full alpha without a turn
    // it would take SDL's slowest path, which drawing never asks for (see
    // RenderContext::setCacheTint). Off: such art keeps its alpha channel like all other art.
    // Textures made before a change keep their format.
    void setOpaqueArtWithoutAlpha(bool on) { opaqueWithoutAlpha_ = on; }

    // True when every pixel of the surface has full alpha (a surface without alpha counts).
    static bool wholeOpaque(SDL_Surface* surface);
    // A large rectangle of fully opaque pixels of a 32-bit image (`pitch` in bytes, alpha in
    // `alphaMask`), found around the widest opaque run through the middle column; empty when
    // it would hold fewer than kMinOpaqueArea pixels. Not always the largest there is.
    static SDL_Rect opaqueInterior(const void* pixels, int pitch, int width, int height, std::uint32_t alphaMask);
    static constexpr int kMinOpaqueArea = 64 * 64;

private:
    struct FileEntry {
        std::vector<Texture> levels;
        bool failed = false;
    };
    Texture* rasterise(const Sprite& sprite, FileEntry& entry, int bucket);

    // The texture of an SVG rasterised for a request of `width` x `height` pixels read from a
    // file made at build time (`width` and `height` then hold the picture's own size, which
    // the rasteriser may have made a pixel smaller); null when there is none that fits.
    SDL_Texture* prebuiltTexture(const Sprite& sprite, int bucket, int& width, int& height, bool& opaque,
                                 SDL_Rect& opaqueArea);

    SDL_Renderer* renderer_;
    Log& log_;
    const ContentPaths* prebuiltPaths_;
    int maxTextureSize_ = 8192;
    bool softwareRenderer_ = false;
    bool opaqueWithoutAlpha_ = true;
    std::uint64_t frame_ = 0;
    std::uint64_t rasters_ = 0;
    std::uint64_t prebuilt_ = 0;
    std::unordered_map<std::filesystem::path::string_type, FileEntry> files_;
};

} // namespace stage

#include "engine/render/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/assets.h"
#include "engine/device/log.h"
#include "engine/render/raster_file.h"
#include "engine/render/sprite.h"

namespace stage {

namespace {
constexpr int kBucketsPerOctave = 4;
constexpr int kMinBucket = -8 * kBucketsPerOctave;  // 1/256 of the art size
constexpr int kMaxBucket = 4 * kBucketsPerOctave;   // 16 times the art size
}

TextureCache::TextureCache(SDL_Renderer* renderer, Log& log, const ContentPaths* prebuilt)
    : renderer_(renderer), log_(log), prebuiltPaths_(prebuilt) {
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) {
        softwareRenderer_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        int m = std::min(info.max_texture_width > 0 ? info.max_texture_width : 8192,
                         info.max_texture_height > 0 ? info.max_texture_height : 8192);
        maxTextureSize_ = std::min(m, 8192);
    }
}

TextureCache::~TextureCache() { clear(); }

void TextureCache::clear() {
    for (auto& [file, entry] : files_)
        for (auto& t : entry.levels) SDL_DestroyTexture(t.texture);
    files_.clear();
}

int TextureCache::bucketFor(float artScale) {
    if (!(artScale > 0)) return kMinBucket;
    // The small slack keeps an exact bucket scale (1.0 above all) in its own bucket.
    int b = static_cast<int>(std::ceil(std::log2(artScale) * kBucketsPerOctave - 1e-3f));
    return std::clamp(b, kMinBucket, kMaxBucket);
}

float TextureCache::bucketScale(int bucket) {
    return std::exp2(static_cast<float>(bucket) / kBucketsPerOctave);
}

void TextureCache::svgRasterSize(Vec2 pixelSize, int bucket, int maxTextureSize, int& width, int& height) {
    float scale = bucketScale(bucket);
    const float longest = std::max(pixelSize.x, pixelSize.y) * scale;
    if (longest > static_cast<float>(maxTextureSize)) scale *= static_cast<float>(maxTextureSize) / longest;
    width = std::max(1, static_cast<int>(std::lround(pixelSize.x * scale)));
    height = std::max(1, static_cast<int>(std::lround(pixelSize.y * scale)));
}

std::string TextureCache::prebuiltPath(std::string_view spritePath, int bucket) {
    return "raster/" + std::string(spritePath) + "." + std::to_string(bucket) + ".raster";
}

SDL_Texture* TextureCache::prebuiltTexture(const Sprite& sprite, int bucket, int& w, int& h, bool& opaque,
                                           SDL_Rect& opaqueArea) {
    if (!prebuiltPaths_ || sprite.path.empty()) return nullptr;
    // The sprite's path was checked when it loaded, and what a file holds is checked as it is
    // read: each root is tried directly, without the path checks of a content lookup (they
    // cost more than reading the file).
    const std::string relative = prebuiltPath(sprite.path, bucket);
    RasterFile file;
    bool found = false;
    for (const auto& root : prebuiltPaths_->roots())
        if ((found = file.open(root / relative, w, h, sprite.sourceHash))) break;
    if (!found) return nullptr;
    const int width = file.header().width, height = file.header().height;
    // The software renderer keeps a texture as pixels in memory: a streaming one is filled in
    // place. Other renderers take the pixels through an upload.
    SDL_Texture* tex = nullptr;
    if (softwareRenderer_) {
        // Wholly opaque art is kept without its alpha channel, in the screen's format: an
        // unblended copy of it is then a straight copy of rows, not a conversion of each pixel.
        // The bytes are the same (the alpha byte is ignored).
        const std::uint32_t format =
            file.header().opaque && opaqueWithoutAlpha_ ? std::uint32_t{SDL_PIXELFORMAT_RGB888} : kRasterFormat;
        tex = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, width, height);
        void* pixels = nullptr;
        int pitch = 0;
        if (tex && SDL_LockTexture(tex, nullptr, &pixels, &pitch) == 0) {
            const bool decoded = file.decode(pixels, pitch);
            if (decoded && !file.header().opaque)
                opaqueArea = opaqueInterior(pixels, pitch, width, height, 0xff000000u);
            SDL_UnlockTexture(tex);
            if (!decoded) {
                SDL_DestroyTexture(tex);
                tex = nullptr;
            }
        }
    } else {
        auto pixels = std::make_unique_for_overwrite<std::uint32_t[]>(static_cast<std::size_t>(width) * height);
        if (file.decode(pixels.get(), width * 4)) {
            if (!file.header().opaque) opaqueArea = opaqueInterior(pixels.get(), width * 4, width, height, 0xff000000u);
            tex = SDL_CreateTexture(renderer_, kRasterFormat, SDL_TEXTUREACCESS_STATIC, width, height);
            if (tex && SDL_UpdateTexture(tex, nullptr, pixels.get(), width * 4) != 0) {
                SDL_DestroyTexture(tex);
                tex = nullptr;
            }
        }
    }
    if (!tex) return nullptr;
    ++prebuilt_;
    w = width;
    h = height;
    opaque = file.header().opaque;
    if (opaque) opaqueArea = {0, 0, w, h};
    return tex;
}

SDL_Rect TextureCache::opaqueInterior(const void* pixels, int pitch, int width, int height, std::uint32_t alphaMask) {
    const SDL_Rect none{0, 0, 0, 0};
    if (!pixels || width <= 0 || height <= 0 || static_cast<long>(width) * height < kMinOpaqueArea) return none;
    // Eight pixels at a time where they are all opaque (most of a run), then one by one.
    constexpr int kChunk = 8;
    auto opaque = [alphaMask](std::uint32_t pixel) { return (pixel & alphaMask) == alphaMask; };
    auto chunkOpaque = [alphaMask](const std::uint32_t* at) {
        std::uint32_t all = ~std::uint32_t{0};
        for (int i = 0; i < kChunk; ++i) all &= at[i];
        return (all & alphaMask) == alphaMask;
    };
    // Each row's opaque run through the middle column, [left, right); empty rows have left == right.
    const int middle = width / 2;
    std::vector<int> left(static_cast<std::size_t>(height)), right(static_cast<std::size_t>(height));
    int seed = -1;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(pixels) +
                                                                 static_cast<std::ptrdiff_t>(y) * pitch);
        int from = middle, to = middle;
        if (opaque(row[middle])) {
            while (from >= kChunk && chunkOpaque(row + from - kChunk)) from -= kChunk;
            while (from > 0 && opaque(row[from - 1])) --from;
            to = middle + 1;
            while (to + kChunk <= width && chunkOpaque(row + to)) to += kChunk;
            while (to < width && opaque(row[to])) ++to;
        }
        left[static_cast<std::size_t>(y)] = from;
        right[static_cast<std::size_t>(y)] = to;
        if (to > from && (seed < 0 || to - from > right[static_cast<std::size_t>(seed)] - left[static_cast<std::size_t>(seed)]))
            seed = y;
    }
    if (seed < 0) return none;
    // Grow from the widest row, a row at a time, up or down, to whichever side narrows the
    // rectangle less, keeping the largest rectangle seen.
    int top = seed, bottom = seed + 1;
    int from = left[static_cast<std::size_t>(seed)], to = right[static_cast<std::size_t>(seed)];
    SDL_Rect best{from, top, to - from, 1};
    for (;;) {
        auto widthWith = [&](int y) {
            if (y < 0 || y >= height) return 0;
            return std::max(0, std::min(to, right[static_cast<std::size_t>(y)]) -
                                   std::max(from, left[static_cast<std::size_t>(y)]));
        };
        const int up = widthWith(top - 1), down = widthWith(bottom);
        if (up == 0 && down == 0) break;
        const int y = up >= down ? --top : bottom++;
        from = std::max(from, left[static_cast<std::size_t>(y)]);
        to = std::min(to, right[static_cast<std::size_t>(y)]);
        if (static_cast<long>(to - from) * (bottom - top) > static_cast<long>(best.w) * best.h)
            best = {from, top, to - from, bottom - top};
    }
    return static_cast<long>(best.w) * best.h >= kMinOpaqueArea ? best : none;
}

bool TextureCache::wholeOpaque(SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    if (SDL_HasColorKey(surface)) return false;
    if (f->Amask == 0) return f->palette == nullptr;
    if (f->BytesPerPixel != 4) return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    bool opaque = true;
    const auto* row = static_cast<const Uint8*>(surface->pixels);
    for (int y = 0; y < surface->h && opaque; ++y, row += surface->pitch) {
        const auto* pixel = reinterpret_cast<const Uint32*>(row);
        for (int x = 0; x < surface->w; ++x)
            if ((pixel[x] & f->Amask) != f->Amask) {
                opaque = false;
                break;
            }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return opaque;
}

std::size_t TextureCache::textureCount() const {
    std::size_t n = 0;
    for (auto& [file, entry] : files_) n += entry.levels.size();
    return n;
}

const TextureCache::Texture* TextureCache::get(const Sprite& sprite, float artScale) {
    if (!renderer_) return nullptr;
    FileEntry& entry = files_[sprite.file.native()];
    if (entry.failed) return nullptr;
    // A PNG has one texture, its own pixels; SVGs get one per size bucket.
    int bucket = sprite.format == ImageFormat::Png ? 0 : bucketFor(artScale);
    for (auto& t : entry.levels)
        if (t.bucket == bucket && t.artSize == sprite.pixelSize) {
            t.lastUsed = frame_;
            return &t;
        }
    // Shown at most kShrinkSteps buckets smaller than a texture it has, a sprite draws that
    // one scaled down instead of being rasterised anew: sprites shrinking together (a panel
    // of characters closing) would otherwise all rasterise in the same frames.
    Texture* larger = nullptr;
    for (auto& t : entry.levels)
        if (t.artSize == sprite.pixelSize && t.bucket > bucket && t.bucket <= bucket + kShrinkSteps &&
            (!larger || t.bucket < larger->bucket))
            larger = &t;
    if (larger) {
        larger->lastUsed = frame_;
        return larger;
    }
    return rasterise(sprite, entry, bucket);
}

TextureCache::Texture* TextureCache::rasterise(const Sprite& sprite, FileEntry& entry, int bucket) {
    ++rasters_;
    SDL_Surface* surface = nullptr;
    SDL_Texture* tex = nullptr;
    bool opaque = false;
    SDL_Rect opaqueArea{0, 0, 0, 0};
    int w = 0, h = 0;
    const std::string path = sprite.file.string();
    if (sprite.format == ImageFormat::Png) {
        surface = IMG_Load(path.c_str());
    } else {
        svgRasterSize(sprite.pixelSize, bucket, maxTextureSize_, w, h);
        tex = prebuiltTexture(sprite, bucket, w, h, opaque, opaqueArea);
        // Traced (with --verbose) so that art drawn at sizes the build does not rasterise
        // can be found and added to it (scripts/art-buckets.sh).
        if (!tex && prebuiltPaths_ && log_.echo)
            log_.echoLine("render: rasterising " + quoteForLog(sprite.path) + " at bucket " + std::to_string(bucket) +
                          " (no build-time file)");
        if (!tex)
            if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) {
                surface = IMG_LoadSizedSVG_RW(rw, w, h);
                SDL_RWclose(rw);
            }
    }
    if (surface) {
        opaque = wholeOpaque(surface);
        w = surface->w;
        h = surface->h;
        if (opaque) {
            opaqueArea = {0, 0, w, h};
        } else if (surface->format->BytesPerPixel == 4 && surface->format->Amask != 0 &&
                   (!SDL_MUSTLOCK(surface) || SDL_LockSurface(surface) == 0)) {
            opaqueArea = opaqueInterior(surface->pixels, surface->pitch, w, h, surface->format->Amask);
            if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        }
        // As with the build-time files: wholly opaque art without its alpha channel.
        if (opaque && softwareRenderer_ && opaqueWithoutAlpha_ && surface->format->format != SDL_PIXELFORMAT_RGB888)
            if (SDL_Surface* plain = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB888, 0)) {
                SDL_FreeSurface(surface);
                surface = plain;
            }
        tex = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_FreeSurface(surface);
    }
    if (!tex) {
        log_.write("render: cannot rasterise " + quoteForLog(path) + ": " + SDL_GetError());
        entry.failed = true;
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    Texture t;
    t.texture = tex;
    t.width = w;
    t.height = h;
    t.scale = sprite.pixelSize.x > 0 ? static_cast<float>(w) / sprite.pixelSize.x : 1.f;
    t.bucket = bucket;
    t.artSize = sprite.pixelSize;
    t.lastUsed = frame_;
    t.opaque = opaque;
    t.opaqueArea = opaqueArea;
    entry.levels.push_back(t);
    return &entry.levels.back();
}

void TextureCache::evictUnused(std::uint64_t frames) {
    for (auto& [file, entry] : files_) {
        auto& lv = entry.levels;
        for (std::size_t i = lv.size(); i-- > 0;) {
            if (frame_ - lv[i].lastUsed > frames) {
                SDL_DestroyTexture(lv[i].texture);
                lv.erase(lv.begin() + static_cast<long>(i));
            }
        }
    }
}

} // namespace stage

#include "engine/render/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/device/log.h"
#include "engine/render/sprite.h"

namespace stage {

namespace {
constexpr int kBucketsPerOctave = 4;
constexpr int kMinBucket = -8 * kBucketsPerOctave;  // 1/256 of the art size
constexpr int kMaxBucket = 4 * kBucketsPerOctave;   // 16 times the art size
}

TextureCache::TextureCache(SDL_Renderer* renderer, Log& log) : renderer_(renderer), log_(log) {
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) {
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
    const std::string path = sprite.file.string();
    if (sprite.format == ImageFormat::Png) {
        surface = IMG_Load(path.c_str());
    } else {
        float scale = bucketScale(bucket);
        float longest = std::max(sprite.pixelSize.x, sprite.pixelSize.y) * scale;
        if (longest > maxTextureSize_) scale *= maxTextureSize_ / longest;
        int w = std::max(1, static_cast<int>(std::lround(sprite.pixelSize.x * scale)));
        int h = std::max(1, static_cast<int>(std::lround(sprite.pixelSize.y * scale)));
        if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) {
            surface = IMG_LoadSizedSVG_RW(rw, w, h);
            SDL_RWclose(rw);
        }
    }
    SDL_Texture* tex = surface ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
    if (!tex) {
        log_.write("render: cannot rasterise " + quoteForLog(path) + ": " + SDL_GetError());
        if (surface) SDL_FreeSurface(surface);
        entry.failed = true;
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    Texture t;
    t.texture = tex;
    t.width = surface->w;
    t.height = surface->h;
    t.scale = sprite.pixelSize.x > 0 ? surface->w / sprite.pixelSize.x : 1.f;
    t.bucket = bucket;
    t.artSize = sprite.pixelSize;
    t.lastUsed = frame_;
    t.opaque = wholeOpaque(surface);
    SDL_FreeSurface(surface);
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

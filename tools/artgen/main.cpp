// artgen: rasterises SVG art at build time, the way the game's texture cache would when it
// draws it, so that the game reads the pixels instead of rasterising them when it starts.
//
//   artgen --content DIR --out DIR --buckets B[,B...] ART.svg...
//
// ART paths are relative to the content folder ("art/lounge/background.svg"). For each
// bucket (TextureCache::bucketFor: 0 is the art's own size, each step a quarter octave) it
// writes OUT/raster/<ART>.<bucket>.raster (see engine/render/raster_file.h), with the hash of
// the SVG's bytes, so that a changed SVG is never drawn from a stale file. A file that cannot
// be read or rasterised stops the tool with a message naming it, and nothing half-written is
// left.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/image_size.h"
#include "engine/render/raster_file.h"
#include "engine/render/texture_cache.h"

namespace {

constexpr const char* kUsage = "usage: artgen --content DIR --out DIR --buckets B[,B...] ART.svg...\n";
// The largest texture side the cache allows on any renderer (TextureCache's own cap).
constexpr int kMaxTextureSize = 8192;

bool parseBuckets(const std::string& text, std::vector<int>& out) {
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        try {
            std::size_t used = 0;
            const int b = std::stoi(part, &used);
            if (used != part.size()) return false;
            out.push_back(b);
        } catch (...) {
            return false;
        }
    }
    return !out.empty();
}

// Rasterises one file at every bucket; "" or what went wrong.
std::string render(const std::filesystem::path& content, const std::filesystem::path& out, const std::string& art,
                   const std::vector<int>& buckets) {
    const std::filesystem::path source = content / art;
    std::ifstream in(source, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return source.string() + ": cannot read the file";
    std::string error;
    const auto size = stage::readSvgSize(text, error);
    if (!size) return source.string() + ": " + error;
    const std::uint64_t hash = stage::sourceHash(text);
    for (int bucket : buckets) {
        int w, h;
        stage::TextureCache::svgRasterSize(*size, bucket, kMaxTextureSize, w, h);
        SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
        SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!surface) return source.string() + ": cannot rasterise: " + IMG_GetError();
        const bool opaque = stage::TextureCache::wholeOpaque(surface);
        const std::filesystem::path file = out / stage::TextureCache::prebuiltPath(art, bucket);
        // The rasteriser keeps the art's proportions, so the picture may be a pixel narrower
        // or lower than asked: the file says what was asked, which is what the game asks.
        error = stage::writeRasterFile(file, surface, opaque, hash, w, h);
        SDL_FreeSurface(surface);
        if (!error.empty()) return error;
    }
    return "";
}

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path content, out;
    std::vector<int> buckets;
    std::vector<std::string> art;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--content" && hasValue) content = argv[++i];
        else if (arg == "--out" && hasValue) out = argv[++i];
        else if (arg == "--buckets" && hasValue) {
            if (!parseBuckets(argv[++i], buckets)) {
                std::fprintf(stderr, "artgen: bad bucket list '%s'\n%s", argv[i], kUsage);
                return 2;
            }
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "artgen: unknown option '%s'\n%s", arg.c_str(), kUsage);
            return 2;
        } else {
            art.push_back(arg);
        }
    }
    if (content.empty() || out.empty() || buckets.empty() || art.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    for (const std::string& a : art)
        if (const std::string e = render(content, out, a, buckets); !e.empty()) {
            std::fprintf(stderr, "artgen: %s\n", e.c_str());
            return 1;
        }
    return 0;
}

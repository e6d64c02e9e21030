// Art rasterised at build time: the file format, the texture cache's use of the files, and
// that the files hold what the game itself would rasterise.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <utility>

#include "engine/render/image_size.h"
#include "engine/render/raster_file.h"
#include "tests/engine/device_temp_dir.h"
#include "tests/engine/render_fixture.h"

using namespace render_test;

namespace {

// The pixels of a raster file made for a request of `width` x `height`, or none when it does
// not open or decode.
std::optional<std::vector<Uint32>> readRaster(const std::filesystem::path& file, int width, int height,
                                              std::uint64_t hash, stage::RasterHeader* header = nullptr) {
    stage::RasterFile raster;
    if (!raster.open(file, width, height, hash)) return std::nullopt;
    const int imageWidth = raster.header().width;
    std::vector<Uint32> pixels(static_cast<std::size_t>(imageWidth) * raster.header().height);
    if (!raster.decode(pixels.data(), imageWidth * 4)) return std::nullopt;
    if (header) *header = raster.header();
    return pixels;
}

std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// A raster file with the header of `file` (a written one) and `packets` as its pixel data,
// compressed in the format the writer uses; `claimed` is the packet bytes its header gives (-1: their
// number).
std::string withPackets(const std::string& file, const std::string& packets, long claimed = -1) {
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(6);
    constexpr std::size_t kHeader = 56, kSizes = 40;  // the header's bytes; where its two sizes are
    std::string out(kHeader + libdeflate_zlib_compress_bound(compressor, packets.size()), '\0');
    const std::size_t packed = libdeflate_zlib_compress(compressor, packets.data(), packets.size(),
                                                        out.data() + kHeader, out.size() - kHeader);
    libdeflate_free_compressor(compressor);
    EXPECT_GT(packed, 0u);
    out.resize(kHeader + packed);
    std::copy(file.begin(), file.begin() + kSizes, out.begin());
    const std::uint64_t sizes[2] = {claimed < 0 ? packets.size() : static_cast<std::uint64_t>(claimed), packed};
    for (int field = 0; field < 2; ++field)
        for (int i = 0; i < 8; ++i) out[kSizes + 8 * field + i] = static_cast<char>(sizes[field] >> (8 * i));
    return out;
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// A 300 x 200 image: a flat half (runs longer than one packet holds) and a noisy half.
SDL_Surface* testImage() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 32, SDL_PIXELFORMAT_ABGR8888);
    std::mt19937 random(3);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            auto* p = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch) + x;
            *p = y < 150 ? SDL_MapRGBA(s->format, 20, 40, 60, 255)
                         : SDL_MapRGBA(s->format, random() % 256, random() % 4, 7, random() % 2 ? 255 : 128);
        }
    return s;
}

// The pixels of a surface in the raster files' format, row after row.
std::vector<Uint32> argbPixels(SDL_Surface* s) {
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, stage::kRasterFormat, 0);
    std::vector<Uint32> out(static_cast<std::size_t>(c->w) * c->h);
    for (int y = 0; y < c->h; ++y)
        std::memcpy(out.data() + static_cast<std::size_t>(y) * c->w, static_cast<Uint8*>(c->pixels) + y * c->pitch,
                    static_cast<std::size_t>(c->w) * 4);
    SDL_FreeSurface(c);
    return out;
}

TEST(RenderRaster, FilesKeepThePixelsAndRefuseWhatDoesNotFit) {
    TempDir dir;
    SDL_Surface* image = testImage();
    const std::filesystem::path file = dir / "image.raster";
    ASSERT_EQ(stage::writeRasterFile(file, image, false, 77), "");
    stage::RasterHeader header;
    auto pixels = readRaster(file, 300, 200, 77, &header);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(*pixels, argbPixels(image));
    {  // into padded rows, as a texture's may be
        stage::RasterFile raster;
        ASSERT_TRUE(raster.open(file, 300, 200, 77));
        const int pitch = 303 * 4;
        std::vector<Uint32> padded(303 * 200, 0xdeadbeef);
        ASSERT_TRUE(raster.decode(padded.data(), pitch));
        for (int y = 0; y < 200; ++y) {
            EXPECT_TRUE(std::equal(padded.begin() + y * 303, padded.begin() + y * 303 + 300, pixels->begin() + y * 300))
                << "row " << y;
            EXPECT_EQ(padded[static_cast<std::size_t>(y) * 303 + 300], 0xdeadbeefu) << "the padding is left alone";
        }
    }
    EXPECT_EQ(header.format, stage::kRasterFormat);
    EXPECT_FALSE(header.opaque);
    EXPECT_LT(std::filesystem::file_size(file), 300u * 200u * 4u / 3u) << "the flat half takes a few bytes";

    const std::string bytes = readBytes(file);
    struct Case {
        const char* what;
        std::string bytes;
        int width;
        std::uint64_t hash;
    };
    std::string badMagic = bytes;
    badMagic[0] = 'X';
    std::string damaged = bytes;
    damaged[56 + (bytes.size() - 56) / 2] ^= 0x5a;
    // Two runs (27232 and 32768 pixels) fill the image: the cases below differ from this
    // fitting file in one thing each.
    const std::string twoRuns = {char(0x5f), char(0xea), 1, 2, 3, char(0xff), char(0xff), char(0xff), 1, 2, 3, char(0xff)};
    writeBytes(dir / "case.raster", withPackets(bytes, twoRuns));
    const auto flat = readRaster(dir / "case.raster", 300, 200, 77);
    ASSERT_TRUE(flat);
    EXPECT_EQ(std::count(flat->begin(), flat->end(), 0xff030201u), 300 * 200);
    // The first packet: 32768 pixels as they are, more than follow.
    const std::string pastTheEnd = withPackets(bytes, {char(0xff), char(0x7f), 1, 2, 3, 4});
    const Case refused[] = {
        {"another size", bytes, 301, 77},
        {"made from other source bytes", bytes, 300, 78},
        {"cut short", bytes.substr(0, bytes.size() - 5), 300, 77},
        {"more after the pixels", bytes + "x", 300, 77},
        {"not a raster file", badMagic, 300, 77},
        {"damaged compressed pixels", damaged, 300, 77},
        {"a packet that runs past the end", pastTheEnd, 300, 77},
        {"fewer packet bytes than the header gives", withPackets(bytes, twoRuns, 13), 300, 77},
        {"more packet bytes than the header gives", withPackets(bytes, twoRuns, 11), 300, 77},
        {"more packet bytes than any image of its size holds", withPackets(bytes, twoRuns, 300 * 200 * 6 + 1), 300, 77},
    };
    for (const auto& c : refused) {
        writeBytes(dir / "case.raster", c.bytes);
        EXPECT_FALSE(readRaster(dir / "case.raster", c.width, 200, c.hash)) << c.what;
    }
    // The rasteriser keeps the art's proportions and may give a pixel less than asked: a file
    // is found by the size asked, and holds the image it gave.
    ASSERT_EQ(stage::writeRasterFile(file, image, false, 77, 301, 200), "");
    EXPECT_FALSE(readRaster(file, 300, 200, 77)) << "asked for 300 x 200";
    EXPECT_EQ(readRaster(file, 301, 200, 77, &header), pixels);
    EXPECT_EQ(header.width, 300);
    EXPECT_EQ(header.requestedWidth, 301);
    ASSERT_EQ(stage::writeRasterFile(file, image, false, 77, 298, 200), "");
    EXPECT_FALSE(readRaster(file, 298, 200, 77)) << "an image larger than asked is refused";
    EXPECT_FALSE(readRaster(dir / "missing.raster", 300, 200, 77));
    SDL_FreeSurface(image);
}

// A file whose pixels differ from the SVG shows which one was drawn.
TEST(RenderRaster, TheCacheReadsAFittingBuildTimeFileAndRasterisesOtherwise) {
    struct Case {
        const char* what;
        bool sameSource;
        int bucket;
        bool fromFile;
        int width = 100;           // of the picture in the file
        int requestedWidth = 100;  // asked of the rasteriser when the file was made
    };
    const Case cases[] = {
        {"made from this SVG, at the size drawn", true, 0, true},
        {"made from an older version of the SVG", false, 0, false},
        {"made for another bucket", true, 1, false},
        {"asked for another size", true, 0, false, 101, 101},
        {"a pixel narrower than asked, as the rasteriser may make it", true, 0, true, 99},
    };
    for (const auto& c : cases) {
        Stage s(100, 100, 0.5f);
        TempDir generated;
        s.rt.paths.addRoot(generated.path());
        const std::string svg = ArtDir::solid(100, 100, "#0000ff");
        s.art.write("blue.svg", svg);
        SDL_Surface* red = SDL_CreateRGBSurfaceWithFormat(0, c.width, 100, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(red, nullptr, SDL_MapRGBA(red->format, 255, 0, 0, 255));
        const std::uint64_t hash = stage::sourceHash(c.sameSource ? svg : svg + " ");
        ASSERT_EQ(stage::writeRasterFile(generated / stage::TextureCache::prebuiltPath("blue.svg", c.bucket), red, true,
                                         hash, c.requestedWidth, 100),
                  "");
        SDL_FreeSurface(red);

        auto* sr = s.rt.scenes().createObject("Wall")->addComponent<stage::SpriteRenderer>();
        sr->sprite = s.sprite("blue.svg");
        s.rt.frame(0.02f);
        const stage::Image img = s.capture();
        EXPECT_EQ(img.at(50, 50), c.fromFile ? rgb(255, 0, 0) : rgb(0, 0, 255)) << c.what;
        EXPECT_EQ(s.renderer->textures().prebuiltCount(), c.fromFile ? 1u : 0u) << c.what;
        const auto* t = s.renderer->textures().get(*sr->sprite, 1);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->opaque) << c.what << ": the flag comes with the file, or from the pixels";
        std::uint32_t format = 0;
        SDL_QueryTexture(t->texture, &format, nullptr, nullptr, nullptr);
        EXPECT_EQ(format, std::uint32_t{SDL_PIXELFORMAT_RGB888}) << c.what << ": opaque art is kept without alpha";
        EXPECT_EQ(t->width, c.fromFile ? c.width : 100) << c.what;
    }
}

// What the build wrote (tools/artgen) is what the game would rasterise, pixel for pixel, and
// the game finds it by the size it asks for. The lounge's background at bucket 1 is asked for
// at 3211 x 1284 and comes out 3210 pixels wide (the rasteriser keeps its proportions).
TEST(RenderRaster, BuildTimeFilesHoldWhatTheGameWouldRasterise) {
    const std::pair<const char*, int> files[] = {{"art/lounge/background.svg", 0},
                                                 {"art/lounge/background.svg", 1},
                                                 {"art/lounge/teddy.svg", 0},
                                                 {"art/ui/button.svg", -2}};
    for (const auto& [art, bucket] : files) {
        const std::string svg = readBytes(std::filesystem::path(PLAYHOUSE_SOURCE_CONTENT_DIR) / art);
        std::string error;
        const auto size = stage::readSvgSize(svg, error);
        ASSERT_TRUE(size) << error;
        int w, h;
        stage::TextureCache::svgRasterSize(*size, bucket, 8192, w, h);
        stage::RasterHeader header;
        const auto built =
            readRaster(std::filesystem::path(PLAYHOUSE_GENERATED_DIR) / stage::TextureCache::prebuiltPath(art, bucket), w,
                       h, stage::sourceHash(svg), &header);
        ASSERT_TRUE(built) << art << " at " << bucket << ": no build-time file, or a stale one";
        SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
        SDL_Surface* here = IMG_LoadSizedSVG_RW(rw, w, h);
        SDL_RWclose(rw);
        ASSERT_NE(here, nullptr);
        EXPECT_EQ(header.width, here->w) << art << " at " << bucket;
        EXPECT_TRUE(*built == argbPixels(here)) << art << " at " << bucket;
        EXPECT_EQ(header.opaque, stage::TextureCache::wholeOpaque(here)) << art;
        SDL_FreeSurface(here);
    }
}

} // namespace

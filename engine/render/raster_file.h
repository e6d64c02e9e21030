#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace stage {

// A rasterised image kept in a file, so that art made at build time (tools/artgen) is not
// rasterised again when the game starts. The file holds the image's size, the size that was
// asked of the rasteriser (which keeps the art's proportions, so that the image may be a pixel
// narrower or lower than asked), its SDL pixel format, whether every pixel is opaque, the hash
// of the source file it was made from, and
// its 32-bit pixels as runs of equal pixels and stretches of others, compressed (zlib's format)
// (flat art is mostly runs: the lounge's background takes a two-hundredth of its raw size, and
// unpacking it costs a small part of filling its texture). Pixels are stored in the byte
// order of a little-endian machine, which every target of the game is.
struct RasterHeader {
    int width = 0, height = 0;                    // pixels
    int requestedWidth = 0, requestedHeight = 0;  // pixels asked for when it was rasterised
    std::uint32_t format = 0;   // SDL_PixelFormatEnum of a 32-bit format
    bool opaque = false;
    std::uint64_t sourceHash = 0;
};

// The hash a raster file is checked against: 64-bit FNV-1a of the source file's bytes.
std::uint64_t sourceHash(std::string_view bytes);

// The format raster files are written in: the one SDL's renderers take first, so that a
// texture is filled with a plain copy.
inline constexpr std::uint32_t kRasterFormat = 0x16362004;  // SDL_PIXELFORMAT_ARGB8888

// Writes a 32-bit surface in kRasterFormat (through a temporary file and a rename, so that a
// failed build never leaves half a file), rasterised for a request of `requestedWidth` x
// `requestedHeight` pixels (0: the surface's own size). Returns "" or what went wrong.
std::string writeRasterFile(const std::filesystem::path& file, SDL_Surface* surface, bool opaque,
                            std::uint64_t sourceHash, int requestedWidth = 0, int requestedHeight = 0);

// Reads a raster file through SDL_RWops (so that it may be an Android asset).
class RasterFile {
public:
    // Reads the file; true when its header says it holds an image in kRasterFormat
    // rasterised for a request of `requestedWidth` x `requestedHeight` pixels from a source
    // with `sourceHash` (header() then gives the image's own size). False when it is missing,
    // stale or not a raster file: the caller rasterises instead.
    bool open(const std::filesystem::path& file, int requestedWidth, int requestedHeight, std::uint64_t sourceHash);
    const RasterHeader& header() const { return header_; }
    // Writes the pixels of an opened file into rows of `pitch` bytes; false when the pixel
    // data is damaged (the rows are then partly written or not at all).
    bool decode(void* pixels, int pitch) const;

private:
    std::unique_ptr<unsigned char[]> bytes_;
    std::size_t size_ = 0;
    std::uint64_t packetBytes_ = 0;  // of the runs and stretches, uncompressed
    RasterHeader header_;
};

} // namespace stage

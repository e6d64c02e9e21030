#include "engine/render/raster_file.h"

#include <SDL.h>
#include <libdeflate.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace stage {

namespace {

constexpr char kMagic[8] = {'P', 'H', 'R', 'A', 'S', 'T', 'R', '3'};
// magic; width, height, format, flags, requested width and height; source hash, packet
// bytes, compressed bytes
constexpr std::size_t kHeaderBytes = 8 + 6 * 4 + 3 * 8;
constexpr std::uint32_t kRun = 0x8000;  // a packet of one pixel repeated; else of pixels as they are
constexpr std::uint32_t kMaxPacket = 0x8000;
constexpr int kMaxSide = 16384;
constexpr int kCompressionLevel = 10;

void put(std::vector<unsigned char>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}
std::uint64_t get(const unsigned char* at, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(at[i]) << (8 * i);
    return v;
}

// The pixel at `index` of a surface read row by row.
std::uint32_t pixelAt(const SDL_Surface* s, std::size_t index) {
    const auto* row = static_cast<const unsigned char*>(s->pixels) + (index / s->w) * s->pitch;
    std::uint32_t p;
    std::memcpy(&p, row + (index % s->w) * 4, 4);
    return p;
}

} // namespace

std::uint64_t sourceHash(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string writeRasterFile(const std::filesystem::path& file, SDL_Surface* image, bool opaque,
                            std::uint64_t hash, int requestedWidth, int requestedHeight) {
    static_assert(kRasterFormat == SDL_PIXELFORMAT_ARGB8888);
    if (!image) return "no image";
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(image, kRasterFormat, 0);
    if (!surface) return std::string("cannot convert the image: ") + SDL_GetError();
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        SDL_FreeSurface(surface);
        return std::string("cannot read the image: ") + SDL_GetError();
    }
    std::vector<unsigned char> data;
    const std::size_t count = static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h);
    std::size_t i = 0;
    while (i < count) {
        const std::uint32_t first = pixelAt(surface, i);
        std::size_t same = 1;
        while (i + same < count && same < kMaxPacket && pixelAt(surface, i + same) == first) ++same;
        if (same >= 2) {
            put(data, kRun | static_cast<std::uint32_t>(same - 1), 2);
            put(data, first, 4);
            i += same;
            continue;
        }
        // Pixels as they are, up to the next pair of equal ones.
        std::size_t length = 1;
        while (i + length < count && length < kMaxPacket &&
               !(i + length + 1 < count && pixelAt(surface, i + length) == pixelAt(surface, i + length + 1)))
            ++length;
        put(data, static_cast<std::uint32_t>(length - 1), 2);
        for (std::size_t k = 0; k < length; ++k) put(data, pixelAt(surface, i + k), 4);
        i += length;
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    const int width = surface->w, height = surface->h;
    SDL_FreeSurface(surface);

    // The packets compressed (zlib's format, by libdeflate: its level 10 takes 3% fewer bytes
    // than zlib's best, and unpacks more than twice as fast): the edges' stretches of pixels
    // repeat from row to row, and runs of one colour recur, so the files take a fifth of the
    // packets. Levels 11 and 12 save a further 0.5% at twice and three times the time.
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(kCompressionLevel);
    if (!compressor) return "cannot compress the image: out of memory";
    std::vector<unsigned char> bytes(kHeaderBytes + libdeflate_zlib_compress_bound(compressor, data.size()));
    const std::size_t packed = libdeflate_zlib_compress(compressor, data.data(), data.size(),
                                                        bytes.data() + kHeaderBytes, bytes.size() - kHeaderBytes);
    libdeflate_free_compressor(compressor);
    if (packed == 0) return "cannot compress the image";
    bytes.resize(kHeaderBytes + packed);
    std::vector<unsigned char> header(kMagic, kMagic + 8);
    put(header, static_cast<std::uint32_t>(width), 4);
    put(header, static_cast<std::uint32_t>(height), 4);
    put(header, kRasterFormat, 4);
    put(header, opaque ? 1 : 0, 4);
    put(header, static_cast<std::uint32_t>(requestedWidth > 0 ? requestedWidth : width), 4);
    put(header, static_cast<std::uint32_t>(requestedHeight > 0 ? requestedHeight : height), 4);
    put(header, hash, 8);
    put(header, data.size(), 8);
    put(header, packed, 8);
    std::copy(header.begin(), header.end(), bytes.begin());

    std::filesystem::path temp = file;
    temp += ".tmp";
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::FILE* f = std::fopen(temp.string().c_str(), "wb");
    if (!f) return "cannot write " + temp.string();
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !written) {
        std::filesystem::remove(temp, ec);
        return "cannot write " + temp.string();
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) return "cannot rename " + temp.string() + " to " + file.string() + ": " + ec.message();
    return "";
}

bool RasterFile::open(const std::filesystem::path& file, int requestedWidth, int requestedHeight, std::uint64_t hash) {
    bytes_.reset();
    size_ = 0;
    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
    if (!rw) return false;
    const Sint64 size = SDL_RWsize(rw);
    if (size >= static_cast<Sint64>(kHeaderBytes)) {
        size_ = static_cast<std::size_t>(size);
        bytes_ = std::make_unique_for_overwrite<unsigned char[]>(size_);
        if (SDL_RWread(rw, bytes_.get(), 1, size_) != size_) bytes_.reset();
    }
    SDL_RWclose(rw);
    if (!bytes_ || std::memcmp(bytes_.get(), kMagic, 8) != 0) return false;
    const unsigned char* at = bytes_.get() + 8;
    header_.width = static_cast<int>(get(at, 4));
    header_.height = static_cast<int>(get(at + 4, 4));
    header_.format = static_cast<std::uint32_t>(get(at + 8, 4));
    header_.opaque = (get(at + 12, 4) & 1) != 0;
    header_.requestedWidth = static_cast<int>(get(at + 16, 4));
    header_.requestedHeight = static_cast<int>(get(at + 20, 4));
    header_.sourceHash = get(at + 24, 8);
    packetBytes_ = get(at + 32, 8);
    const std::uint64_t dataBytes = get(at + 40, 8);
    // The picture is at most a pixel larger than asked (so that a damaged header cannot ask
    // for a huge texture), and no pixel takes more than six packet bytes (so that it cannot
    // decide how much is unpacked).
    const int width = header_.width, height = header_.height;
    const bool fits = header_.requestedWidth == requestedWidth && header_.requestedHeight == requestedHeight &&
                      header_.sourceHash == hash && width > 0 && height > 0 && width <= requestedWidth + 1 &&
                      height <= requestedHeight + 1 && width <= kMaxSide && height <= kMaxSide &&
                      dataBytes == size_ - kHeaderBytes && header_.format == kRasterFormat &&
                      packetBytes_ <= static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 6;
    if (!fits) bytes_.reset();
    return fits;
}

bool RasterFile::decode(void* pixels, int pitch) const {
    if (!bytes_) return false;
    const auto width = static_cast<std::size_t>(header_.width);
    const std::size_t count = width * static_cast<std::size_t>(header_.height);
    // One decompressor a thread, kept: making one costs more than unpacking a small picture.
    static thread_local const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)>
        decompressor(libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    if (!decompressor) return false;
    const auto packets = std::make_unique_for_overwrite<unsigned char[]>(packetBytes_);
    std::size_t used = 0;
    // Without a place for the unpacked size, a stream of any other size than the header's fails.
    if (libdeflate_zlib_decompress_ex(decompressor.get(), bytes_.get() + kHeaderBytes, size_ - kHeaderBytes,
                                      packets.get(), packetBytes_, &used, nullptr) != LIBDEFLATE_SUCCESS ||
        used != size_ - kHeaderBytes)
        return false;
    const unsigned char* in = packets.get();
    const unsigned char* end = packets.get() + packetBytes_;
    std::size_t done = 0;
    // Runs and stretches may cross rows; the target's rows may be padded.
    auto fill = [&](const unsigned char* source, std::size_t n, bool repeat) {
        while (n > 0) {
            const std::size_t x = done % width;
            const std::size_t part = std::min(n, width - x);
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(pixels) +
                                                         (done / width) * static_cast<std::size_t>(pitch)) + x;
            if (repeat) {
                std::uint32_t p;
                std::memcpy(&p, source, 4);
                std::fill_n(row, part, p);
            } else {
                std::memcpy(row, source, part * 4);
                source += part * 4;
            }
            done += part;
            n -= part;
        }
    };
    while (done < count) {
        if (end - in < 2) return false;
        const std::uint32_t packet = static_cast<std::uint32_t>(get(in, 2));
        in += 2;
        const std::size_t n = (packet & (kRun - 1)) + 1;
        const bool repeat = (packet & kRun) != 0;
        const std::size_t need = repeat ? 4 : n * 4;
        if (n > count - done || static_cast<std::size_t>(end - in) < need) return false;
        fill(in, n, repeat);
        in += need;
    }
    return in == end;
}

} // namespace stage

/*
 * Works out an Ogg file's sample rate, channel count and length without decoding any audio.
 * readOggInfo takes the format from the first packet, then searches backwards from the end for a
 * page of the same stream whose position is known. The result is valid only when the returned
 * string is empty, as out may be partly filled before a later check fails.
 */
#include "engine/audio/ogg_length.h"

#include <cstring>

namespace stage {

namespace {

constexpr std::size_t kPageHeader = 27;

std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::int64_t le64(const unsigned char* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
    return static_cast<std::int64_t>(v);
}
bool isPage(const std::vector<unsigned char>& b, std::size_t at) {
    return at + kPageHeader <= b.size() && std::memcmp(&b[at], "OggS", 4) == 0 && b[at + 4] == 0;
}

} // namespace

std::string readOggInfo(const std::vector<unsigned char>& b, OggInfo& out) {
    if (!isPage(b, 0)) return "not an Ogg file";
    const std::uint32_t serial = le32(&b[14]);
    const std::size_t segments = b[26];
    const std::size_t body = kPageHeader + segments;
    if (body > b.size()) return "truncated first Ogg page";
    std::size_t packetSize = 0;
    // The segment table's bytes add up to the size of the page's data: entries of 255 and 45 make
    // 300 bytes.
    for (std::size_t i = 0; i < segments; ++i) packetSize += b[kPageHeader + i];
    if (body + packetSize > b.size()) return "truncated first Ogg page";
    const unsigned char* p = &b[body];

    std::int64_t preSkip = 0;
    if (packetSize >= 30 && p[0] == 1 && std::memcmp(p + 1, "vorbis", 6) == 0) {
        out.channels = p[11];
        out.sampleRate = static_cast<int>(le32(p + 12));
    } else if (packetSize >= 19 && std::memcmp(p, "OpusHead", 8) == 0) {
        // Opus granule positions always count 48 kHz frames, whatever the input rate was.
        out.channels = p[9];
        // Bytes 0x38 0x01 give 312 frames to skip; a last position of 48312 then leaves 48000
        // frames, one second.
        preSkip = p[10] | p[11] << 8;
        out.sampleRate = 48000;
    } else {
        return "an Ogg stream that is neither Vorbis nor Opus";
    }
    // A rate with its top bit set turns negative in the cast and is refused here along with zero.
    if (out.sampleRate <= 0 || out.channels <= 0) return "an Ogg stream with no sample rate or channels";

    // The last page of the stream carries the position of its last sample.
    for (std::size_t at = b.size() >= kPageHeader ? b.size() - kPageHeader : 0;; --at) {
        if (isPage(b, at) && le32(&b[at + 14]) == serial) {
            std::int64_t granule = le64(&b[at + 6]);
            // A position of -1 marks a page on which no packet ends, so the search goes on to an
            // earlier page.
            if (granule >= 0) {
                out.frames = granule > preSkip ? granule - preSkip : 0;
                return "";
            }
        }
        // The index is unsigned, so the loop must end here before another decrement would wrap it.
        if (at == 0) break;
    }
    return "an Ogg stream with no page that gives its length";
}

} // namespace stage

/*
 * Encodes samples in memory by pushing them through libvorbis in chunks and collecting the
 * finished Ogg pages in a string. The order is fixed: set up the encoder, write the three header
 * packets, feed audio and drain it after each chunk, signal the end, drain again, then clear the
 * library's state.
 */
#include "tools/soundgen/vorbis.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstring>

#include "tools/soundgen/recipe.h"

namespace soundgen {

namespace {

constexpr int kSerial = 0x504c4159;  // fixed: the same samples give the same file
constexpr long kChunk = 4096;        // sample frames handed to the encoder at a time

// A page's header and body are separate buffers owned by the library, so both are copied before
// the next call can reuse them.
void append(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
}

} // namespace

std::optional<std::string> encodeVorbis(const std::vector<float>& samples, float quality, std::string& error) {
    vorbis_info info;
    vorbis_info_init(&info);
    // A refusal comes before the other states exist, so only `info` has to be cleared.
    if (vorbis_encode_init_vbr(&info, 1, kSampleRate, quality) != 0) {
        vorbis_info_clear(&info);
        error = "libvorbis cannot encode mono at this rate and quality";
        return std::nullopt;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "soundgen");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kSerial);

    std::string out;
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // The headers on pages of their own, as the format asks, before any audio.
    while (ogg_stream_flush(&stream, &page) != 0) append(out, page);

    // Moves whatever the encoder has ready from blocks to packets to pages. Pageout hands over a
    // page only once enough data has gathered, so a remainder may stay in the stream until the
    // final flush.
    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) append(out, page);
            }
        }
    };
    // 10000 samples go in as chunks of 4096, 4096 and 1808.
    for (std::size_t at = 0; at < samples.size(); at += kChunk) {
        const long n = static_cast<long>(std::min<std::size_t>(kChunk, samples.size() - at));
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
        std::memcpy(buffer[0], samples.data() + at, static_cast<std::size_t>(n) * sizeof(float));
        // Clamps the encoder's copy, leaving the caller's samples untouched.
        for (long i = 0; i < n; ++i) buffer[0][i] = std::clamp(buffer[0][i], -1.f, 1.f);
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        drain();
    }
    // Writing zero samples lets the encoder release its buffered tail and mark the last packet;
    // the flush after it forces out the partly filled page.
    vorbis_analysis_wrote(&dsp, 0);  // the end of the stream
    drain();
    while (ogg_stream_flush(&stream, &page) != 0) append(out, page);

    // Cleared in reverse order of setup, since the block refers to `dsp` and `dsp` to `info`.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

} // namespace soundgen

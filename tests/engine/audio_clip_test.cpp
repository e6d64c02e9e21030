/*
 * Builds small Ogg and WAV files byte by byte and checks the length, rate and channels read back
 * from them without a sound device. The Ogg length reader is tested on memory alone, then whole
 * files go through the asset loader from a temporary directory. Broken files must fail with a
 * message that gives the path and the reason. The last test loads the WAV files that the build
 * produced.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/install.h"
#include "engine/audio/ogg_length.h"
#include "engine/runtime.h"
#include "tests/engine/device_temp_dir.h"

namespace stage {
namespace {

using Bytes = std::vector<unsigned char>;

// Lowest byte first, as both Ogg and WAV store numbers: 44100 (0xAC44) becomes 44 AC 00 00.
void put32(Bytes& b, std::uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(v >> (8 * i) & 0xff); }
// The shift works on the unsigned value, so a granule of -1 comes out as eight 0xff bytes.
void put64(Bytes& b, std::int64_t v) { for (int i = 0; i < 8; ++i) b.push_back(std::uint64_t(v) >> (8 * i) & 0xff); }

// One Ogg page holding one packet (shorter than 255 bytes).
void oggPage(Bytes& b, std::int64_t granule, std::uint32_t serial, const Bytes& packet) {
    for (char c : std::string("OggS")) b.push_back(c);
    b.push_back(0);  // version
    b.push_back(0);  // header type
    put64(b, granule);
    put32(b, serial);
    put32(b, 0);  // sequence
    put32(b, 0);  // checksum: not checked by the length reader
    // One entry in the segment table, whose value is the packet size. A value below 255 also marks
    // the end of the packet, which is why longer packets do not fit this helper.
    b.push_back(1);
    b.push_back(static_cast<unsigned char>(packet.size()));
    b.insert(b.end(), packet.begin(), packet.end());
}

Bytes vorbisId(int channels, std::uint32_t rate) {
    Bytes p{1, 'v', 'o', 'r', 'b', 'i', 's'};
    put32(p, 0);
    p.push_back(static_cast<unsigned char>(channels));
    put32(p, rate);
    // The fields so far take 16 bytes; zeros fill the header up to its 30.
    p.resize(30, 0);
    return p;
}

// Pre-skip is stored low byte first: 312 becomes 0x38, 0x01. It counts samples the decoder drops
// at the start, so the length has to leave them out.
Bytes opusHead(int channels, int preSkip) {
    Bytes p{'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, static_cast<unsigned char>(channels),
            static_cast<unsigned char>(preSkip & 0xff), static_cast<unsigned char>(preSkip >> 8)};
    put32(p, 44100);  // the input rate: informative only
    p.resize(19, 0);
    return p;
}

TEST(OggLength, LengthComesFromTheLastPageOfTheStream) {
    struct Case { const char* what; Bytes bytes; int rate; int channels; std::int64_t frames; };
    Bytes vorbis, opus, mixed;
    oggPage(vorbis, 0, 7, vorbisId(2, 22050));
    oggPage(vorbis, 11025, 7, Bytes(40, 0));
    oggPage(vorbis, 33075, 7, Bytes(40, 0));
    oggPage(opus, 0, 3, opusHead(1, 312));
    oggPage(opus, 48312, 3, Bytes(20, 0));
    // A page of another stream after ours, and a last page with no position (-1), are skipped.
    oggPage(mixed, 0, 5, vorbisId(1, 44100));
    oggPage(mixed, 22050, 5, Bytes(10, 0));
    oggPage(mixed, -1, 5, Bytes(10, 0));
    oggPage(mixed, 999999, 6, Bytes(10, 0));
    // Opus positions count at 48000 Hz whatever the input rate, so 48312 less the pre-skip of 312
    // gives 48000 frames. Vorbis takes the last position as it stands, 33075.
    std::vector<Case> cases{{"vorbis", vorbis, 22050, 2, 33075}, {"opus", opus, 48000, 1, 48000}, {"mixed", mixed, 44100, 1, 22050}};
    for (const auto& c : cases) {
        OggInfo info;
        ASSERT_EQ(readOggInfo(c.bytes, info), "") << c.what;
        EXPECT_EQ(info.sampleRate, c.rate) << c.what;
        EXPECT_EQ(info.channels, c.channels) << c.what;
        EXPECT_EQ(info.frames, c.frames) << c.what;
    }
}

struct ClipFiles : ::testing::Test {
    TempDir dir;
    Runtime rt;
    void SetUp() override {
        std::filesystem::create_directories(dir / "sounds");
        rt.paths.addRoot(dir.path());
        installAudio(rt, /*headless=*/true);
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a test loads it.
    void write(const std::string& name, const Bytes& b) {
        std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
};

TEST_F(ClipFiles, WavAndOggLengthsWithoutADevice) {
    // 16-bit stereo at 22050 Hz, 11025 frames: half a second.
    Bytes wav;
    const std::uint32_t data = 11025 * 4;
    for (char c : std::string("RIFF")) wav.push_back(c);
    // The RIFF size leaves out the first eight bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36.
    put32(wav, 36 + data);
    for (char c : std::string("WAVEfmt ")) wav.push_back(c);
    put32(wav, 16);
    wav.insert(wav.end(), {1, 0, 2, 0});
    put32(wav, 22050);
    put32(wav, 22050 * 4);
    wav.insert(wav.end(), {4, 0, 16, 0});
    for (char c : std::string("data")) wav.push_back(c);
    put32(wav, data);
    wav.resize(wav.size() + data, 0);
    write("sounds/stereo.wav", wav);

    Bytes ogg;
    oggPage(ogg, 0, 1, vorbisId(1, 44100));
    oggPage(ogg, 66150, 1, Bytes(30, 0));
    write("sounds/music.ogg", ogg);

    std::string err;
    auto w = rt.assets.load<AudioClip>("sounds/stereo.wav", err);
    ASSERT_TRUE(w) << err;
    EXPECT_DOUBLE_EQ(w->length, 0.5);
    EXPECT_EQ(w->channels, 2);
    EXPECT_EQ(w->name, "stereo");
    EXPECT_FALSE(w->chunk) << "no samples are kept without a device";
    auto o = rt.assets.load<AudioClip>("sounds/music.ogg", err);
    ASSERT_TRUE(o) << err;
    EXPECT_DOUBLE_EQ(o->length, 1.5);
}

TEST_F(ClipFiles, BrokenFilesNameTheFile) {
    Bytes notSound{'h', 'e', 'l', 'l', 'o'};
    Bytes badWav{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E', 'j', 'u', 'n', 'k'};
    Bytes badOgg;
    // The page itself is well formed, so the failure comes from the codec and not the container.
    oggPage(badOgg, 0, 1, Bytes{'F', 'L', 'A', 'C', 0, 0, 0, 0});
    write("sounds/text.wav", notSound);
    write("sounds/broken.wav", badWav);
    write("sounds/other.ogg", badOgg);
    struct Case { const char* path; const char* says; };
    for (Case c : {Case{"sounds/text.wav", "not a WAV or OGG file"}, Case{"sounds/broken.wav", "not a readable WAV file"},
                   Case{"sounds/other.ogg", "neither Vorbis nor Opus"}, Case{"sounds/missing.wav", "missing file"}}) {
        std::string err;
        EXPECT_FALSE(rt.assets.load<AudioClip>(c.path, err)) << c.path;
        EXPECT_NE(err.find(c.path), std::string::npos) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
}

TEST(GeneratedSounds, EverySoundTheBuildMakesLoads) {
    Runtime rt;
    rt.paths.addRoot(PLAYHOUSE_GENERATED_DIR);
    installAudio(rt, /*headless=*/true);
    const std::filesystem::path dir = std::filesystem::path(PLAYHOUSE_GENERATED_DIR) / "sounds";
    int n = 0;
    for (const auto& f : std::filesystem::directory_iterator(dir)) {
        if (f.path().extension() != ".wav") continue;
        std::string err;
        auto clip = rt.assets.load<AudioClip>("sounds/" + f.path().filename().string(), err);
        ASSERT_TRUE(clip) << err;
        EXPECT_GT(clip->length, 0) << f.path();
        ++n;
    }
    // Guards against a directory without WAV files, where the loop would check nothing and the
    // test would pass.
    EXPECT_GT(n, 0) << "the build renders the sound recipes before the tests";
}

} // namespace
} // namespace stage

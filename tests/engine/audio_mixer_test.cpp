#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/install.h"
#include "engine/runtime.h"
#include "tests/engine/device_temp_dir.h"
#include "tools/soundgen/vorbis.h"

namespace stage {
namespace {

// Sets an environment variable for the scope of a test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

void writeSilentWav(const std::filesystem::path& file, std::uint32_t frames) {
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.put(char(v >> (8 * i) & 0xff)); };
    auto u16 = [&](std::uint16_t v) { out.put(char(v & 0xff)); out.put(char(v >> 8)); };
    out.write("RIFF", 4); u32(36 + frames * 2); out.write("WAVE", 4);
    out.write("fmt ", 4); u32(16); u16(1); u16(1); u32(44100); u32(88200); u16(2); u16(16);
    out.write("data", 4); u32(frames * 2);
    for (std::uint32_t i = 0; i < frames * 2; ++i) out.put(0);
}

// SDL's "disk" driver is a real device to SDL_mixer (it plays in real time into a file), so
// the mixer backend runs for real on a machine without a sound card.
TEST(AudioMixer, OverlappingOneShotsGetChannelsOfTheirOwn) {
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv sink("SDL_DISKAUDIOFILE", "/dev/null");
    TempDir dir;
    writeSilentWav(dir / "long.wav", 44100 * 5);
    Runtime rt;
    rt.paths.addRoot(dir.path());
    Audio& audio = installAudio(rt, /*headless=*/false);
    if (std::string(audio.backendName()) != "sdl_mixer")
        GTEST_SKIP() << "no mixer device: " << (rt.log.lines().empty() ? "" : rt.log.lines().back());

    std::string err;
    auto clip = rt.assets.load<AudioClip>("long.wav", err);
    ASSERT_TRUE(clip) << err;
    EXPECT_TRUE(clip->chunk) << "decoded for the device at load";
    EXPECT_DOUBLE_EQ(clip->length, 5.0);

    auto* s = rt.scenes().createObject("Drums")->addComponent<AudioSource>();
    for (int i = 0; i < 40; ++i) s->PlayOneShot(clip);  // more than the 16 channels opened first
    EXPECT_EQ(audio.soundingVoices().size(), 40u) << "no one-shot cuts another off";
    EXPECT_TRUE(s->isPlaying());
    s->volume = 0.5f;
    rt.frame(0.02f);  // the volume change reaches the channels; nothing to see but no fault
    s->Stop();
    EXPECT_TRUE(audio.soundingVoices().empty());
    EXPECT_FALSE(s->isPlaying());
}

// Long sounds are Ogg Vorbis (tools/soundgen): the file keeps the exact length of what was
// rendered (a loop must not grow or shrink), the same samples give the same bytes, and the
// mixer plays back the sound that went in.
TEST(AudioMixer, OggVorbisFromTheSoundGeneratorPlaysWhatWasRendered) {
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv sink("SDL_DISKAUDIOFILE", "/dev/null");
    TempDir dir;
    std::vector<float> samples(44100 + 123);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / 44100;
        samples[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 440 * t) * std::min(1.0, 4 * t));
    }
    std::string error;
    const auto ogg = soundgen::encodeVorbis(samples, 0.4f, error);
    ASSERT_TRUE(ogg) << error;
    EXPECT_EQ(*ogg, soundgen::encodeVorbis(samples, 0.4f, error).value_or(""));
    EXPECT_LT(ogg->size(), samples.size() * 2 / 5) << "far smaller than 16-bit samples";
    std::ofstream(dir / "tone.ogg", std::ios::binary) << *ogg;

    Runtime rt;
    rt.paths.addRoot(dir.path());
    Audio& audio = installAudio(rt, /*headless=*/false);
    std::string err;
    auto clip = rt.assets.load<AudioClip>("tone.ogg", err);
    ASSERT_TRUE(clip) << err;
    EXPECT_EQ(clip->frames, static_cast<std::int64_t>(samples.size()));
    EXPECT_EQ(clip->channels, 1);
    if (std::string(audio.backendName()) != "sdl_mixer") GTEST_SKIP() << "no mixer device";
    ASSERT_TRUE(clip->chunk);

    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_TRUE(Mix_QuerySpec(&rate, &format, &channels));
    ASSERT_EQ(rate, 44100);
    ASSERT_EQ(format, AUDIO_S16SYS);
    const auto* pcm = reinterpret_cast<const std::int16_t*>(clip->chunk->abuf);
    const std::size_t frames = clip->chunk->alen / (2 * static_cast<std::size_t>(channels));
    ASSERT_EQ(frames, samples.size());
    double error2 = 0, signal2 = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double back = pcm[i * static_cast<std::size_t>(channels)] / 32767.0;
        error2 += (back - samples[i]) * (back - samples[i]);
        signal2 += samples[i] * samples[i];
    }
    EXPECT_LT(error2 / signal2, 0.01) << "within 20 dB of the rendered sound";
}

} // namespace
} // namespace stage

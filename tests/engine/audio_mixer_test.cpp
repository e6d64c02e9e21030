#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/audio/install.h"
#include "engine/runtime.h"
#include "tests/engine/device_temp_dir.h"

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

} // namespace
} // namespace stage

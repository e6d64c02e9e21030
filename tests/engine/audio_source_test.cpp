/*
 * Drives audio sources through the dummy backend, which needs no device and follows the time
 * passed to each frame. A test starts clips, steps the runtime with run() and then asks which
 * voices still sound. The audio system offers two views: soundingVoices() holds what sounds now,
 * while sounds() records starts and keeps them after the sound ends, up to a limit. The cases
 * cover overlap, replacement, pausing, inactive objects, volume limits and a runtime without
 * audio.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_source.h"
#include "engine/audio/install.h"
#include "engine/input/install.h"
#include "engine/runtime.h"
#include "tests/engine/device_temp_dir.h"

namespace stage {
namespace {

// A silent 16-bit mono WAV of exactly `frames` sample frames.
void writeSilentWav(const std::filesystem::path& file, std::uint32_t frames, std::uint32_t rate = 44100) {
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.put(char(v >> (8 * i) & 0xff)); };
    auto u16 = [&](std::uint16_t v) { out.put(char(v & 0xff)); out.put(char(v >> 8)); };
    const std::uint32_t data = frames * 2;
    out.write("RIFF", 4); u32(36 + data); out.write("WAVE", 4);
    out.write("fmt ", 4); u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    out.write("data", 4); u32(data);
    for (std::uint32_t i = 0; i < data; ++i) out.put(0);
}

// A headless run with the dummy backend and three clips: 0.5 s, 0.3 s and 1 s.
struct AudioFixture : ::testing::Test {
    TempDir dir;
    Runtime rt;
    Audio* audio = nullptr;
    std::shared_ptr<AudioClip> half, short_, second;

    void SetUp() override {
        std::filesystem::create_directories(dir / "sounds");
        writeSilentWav(dir / "sounds/half.wav", 22050);
        writeSilentWav(dir / "sounds/short.wav", 13230);
        writeSilentWav(dir / "sounds/second.wav", 44100);
        rt.paths.addRoot(dir.path());
        audio = &installAudio(rt, /*headless=*/true);
        half = load("sounds/half.wav");
        short_ = load("sounds/short.wav");
        second = load("sounds/second.wav");
    }
    std::shared_ptr<AudioClip> load(const char* path) {
        std::string err;
        auto c = rt.assets.load<AudioClip>(path, err);
        EXPECT_TRUE(c) << err;
        return c;
    }
    AudioSource* source(const char* name) {
        auto* s = rt.scenes().createObject(name)->addComponent<AudioSource>();
        // Turned off so that a clip starts only when a test says so. The test of the automatic
        // start turns it on again.
        s->playOnAwake = false;
        return s;
    }
    // Runs frames of `dt` real seconds until `seconds` have passed.
    void run(float seconds, float dt = 0.02f) {
        // Adding a half rounds to the nearest whole frame, because the float division may fall
        // just below it: 0.48 / 0.02 is meant to give 24 frames, and truncation alone could give
        // 23.
        for (int i = 0, n = int(seconds / dt + 0.5f); i < n; ++i) rt.frame(dt);
    }
};

TEST_F(AudioFixture, DummyPlaysAClipForExactlyItsLength) {
    EXPECT_STREQ(audio->backendName(), "dummy");
    ASSERT_DOUBLE_EQ(half->length, 0.5);
    AudioSource* s = source("Radio");
    s->clip = half;
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    run(0.48f);
    EXPECT_TRUE(s->isPlaying()) << "a 0.5 s clip still sounds after 0.48 s";
    run(0.02f);
    EXPECT_FALSE(s->isPlaying()) << "and has ended after 0.5 s, though 25 float steps of 0.02 fall short of 0.5";

    // A loop sounds until stopped, however long that is; time scale does not stop sound.
    rt.clock.timeScale = 0;
    s->loop = true;
    s->Play();
    // 150 frames, six times the clip's length. run() passes real seconds, so the zero time scale
    // does not hold back the time the sound follows.
    run(3.0f);
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

// While the app is away (in the background on a phone; its window unfocused or minimised on
// the desktop) sound pauses: a clip keeps its place and goes on from there when the app is
// back, and a clip started meanwhile waits too.
TEST_F(AudioFixture, SoundPausesWhileTheAppIsAway) {
    installInput(rt);
    auto event = [](Uint32 type, Uint8 windowEvent) {
        SDL_Event e{};
        // The type is the first field of each member of this union, so writing the window event
        // leaves it intact.
        e.type = type;
        e.window.event = windowEvent;
        return e;
    };
    struct Case { const char* name; SDL_Event away, back; };
    const Case cases[] = {
        {"background", event(SDL_APP_WILLENTERBACKGROUND, 0), event(SDL_APP_DIDENTERFOREGROUND, 0)},
        {"focus", event(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST), event(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED)},
        {"minimise", event(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED), event(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSource* radio = source("Radio");
        radio->clip = half;
        radio->Play();
        run(0.2f);
        auto* input = rt.system<Input>();
        input->queueSdlEvent(c.away);
        // The queued event takes effect in a frame, so one has to run before the pause can be
        // seen.
        run(0.02f);
        EXPECT_TRUE(audio->paused());
        AudioSource* bell = source("Bell");
        bell->PlayOneShot(short_);
        run(1.0f);
        EXPECT_TRUE(radio->isPlaying()) << "a 0.5 s clip paused after 0.2 s still has its rest to play";
        EXPECT_TRUE(bell->isPlaying());
        input->queueSdlEvent(c.back);
        // The second that passed while away does not count. After this step the radio has played
        // about 0.4 s of 0.5 and the bell about 0.2 s of 0.3, and the next step takes both past
        // their end.
        run(0.2f);
        EXPECT_FALSE(audio->paused());
        EXPECT_EQ(rt.log.lines().back(), "Audio: resumed");
        EXPECT_TRUE(radio->isPlaying());
        run(0.2f);
        EXPECT_FALSE(radio->isPlaying()) << "and it ends once that rest has played";
        EXPECT_FALSE(bell->isPlaying());
        rt.scenes().destroy(&radio->object());
        rt.scenes().destroy(&bell->object());
    }
}

TEST_F(AudioFixture, OneShotsOverlapOnOneSourceUntilTheLastEnds) {
    AudioSource* s = source("SoundManager");
    s->volume = 0.8f;
    s->PlayOneShot(second);      // ends at 1.0
    run(0.1f);
    s->PlayOneShot(half, 0.5f);  // ends at 0.6
    run(0.1f);
    s->PlayOneShot(short_);      // ends at 0.5

    ASSERT_EQ(audio->sounds().size(), 3u);
    for (const auto& r : audio->sounds()) {
        EXPECT_TRUE(r.oneShot);
        EXPECT_EQ(r.source, "SoundManager");
    }
    EXPECT_EQ(audio->sounds()[1].clip, "sounds/half.wav");
    EXPECT_FLOAT_EQ(audio->sounds()[1].volume, 0.4f) << "source volume times the one-shot's scale";
    EXPECT_NEAR(audio->sounds()[2].time - audio->sounds()[0].time, 0.2, 1e-6);

    run(0.7f);  // t = 0.9: only the 1 s clip still sounds
    // No clip was assigned to this source, so isPlaying() answers for one-shots too and stays true
    // until the last of them has ended.
    EXPECT_TRUE(s->isPlaying());
    run(0.1f);  // t = 1.0
    EXPECT_FALSE(s->isPlaying());
}

// "Loop:sounds/short.wav:loop" for each voice that sounds now.
std::vector<std::string> sounding(const Audio& a) {
    std::vector<std::string> out;
    // Voices keep the order the audio system gives, so the lists expected below also pin that
    // order.
    for (const auto& v : a.soundingVoices())
        out.push_back(v.source + ":" + v.clip + (v.loop ? ":loop" : "") + (v.oneShot ? ":oneShot" : ""));
    return out;
}

TEST_F(AudioFixture, PlayingAnotherClipReplacesTheLoopAndStopEndsEverything) {
    AudioSource* s = source("Loop");
    AudioSource* other = source("Other");
    other->loop = s->loop = true;
    other->clip = s->clip = half;
    other->Play();
    s->Play();
    s->PlayOneShot(second);
    run(0.1f);
    s->clip = short_;
    s->Play();  // the loop is replaced; the one-shot and the other source go on
    EXPECT_EQ(sounding(*audio), (std::vector<std::string>{"Other:sounds/half.wav:loop", "Loop:sounds/second.wav:oneShot",
                                                          "Loop:sounds/short.wav:loop"}));
    // Starts are counted, not voices: the replaced loop keeps its record, so there are two of
    // half.wav, one of second.wav and one of short.wav.
    ASSERT_EQ(audio->sounds().size(), 4u);
    EXPECT_EQ(audio->sounds()[3].clip, "sounds/short.wav");

    // Long enough for the 1 s one-shot to end, while both loops go round several times.
    run(2.0f);
    EXPECT_EQ(sounding(*audio), (std::vector<std::string>{"Other:sounds/half.wav:loop", "Loop:sounds/short.wav:loop"}));
    nlohmann::json dump;
    audio->dump(dump);
    EXPECT_EQ(dump["sounds"].size(), 4u);
    EXPECT_EQ(dump["audio"]["playing"].size(), 2u);

    s->PlayOneShot(half);
    s->Stop();
    EXPECT_FALSE(s->isPlaying()) << "Stop ends the clip and one-shots alike";
    EXPECT_EQ(sounding(*audio), (std::vector<std::string>{"Other:sounds/half.wav:loop"}));
}

TEST_F(AudioFixture, DisabledInactiveOrClipless) {
    AudioSource* s = source("Quiet");
    s->Play();  // no clip
    s->PlayOneShot(nullptr);
    EXPECT_TRUE(audio->sounds().empty());

    s->clip = second;
    s->loop = true;
    s->Play();
    s->object().setActive(false);
    EXPECT_FALSE(s->isPlaying()) << "a source stops when its object goes inactive";
    s->Play();
    s->PlayOneShot(half);
    EXPECT_EQ(audio->sounds().size(), 1u) << "and plays nothing while inactive";

    // Play on awake starts the clip whenever the source becomes enabled.
    s->playOnAwake = true;
    s->object().setActive(true);
    EXPECT_TRUE(s->isPlaying());
    // One start by Play() and one by the activation; the two calls made while inactive added none.
    EXPECT_EQ(audio->sounds().size(), 2u);
}

TEST_F(AudioFixture, ListenerAndSourceVolumesAreClampedAndRecorded) {
    AudioSource* s = source("Fx");
    audio->setListenerVolume(3.0f);
    EXPECT_FLOAT_EQ(audio->listenerVolume(), 1.0f);
    audio->setListenerVolume(0.25f);
    // Limited to 1 in the record, as 3.0 was for the listener. The two volumes stay separate
    // there: it shows 1.0 and 0.25, not their product.
    s->volume = 1.5f;
    s->PlayOneShot(half);
    s->volume = 0;
    s->PlayOneShot(half);
    ASSERT_EQ(audio->sounds().size(), 2u);
    EXPECT_FLOAT_EQ(audio->sounds()[0].volume, 1.0f);
    EXPECT_FLOAT_EQ(audio->sounds()[0].listenerVolume, 0.25f);
    EXPECT_FLOAT_EQ(audio->sounds()[1].volume, 0.0f) << "a silenced source still starts (and records) its sound";
}

TEST(AudioWithoutSystem, SourceKeepsItsStateAndPlaysNothing) {
    // No installAudio() here, so there is no audio system to reach; each call must return quietly
    // and leave the clip in place.
    Runtime rt;
    auto* s = rt.scenes().createObject("Lonely")->addComponent<AudioSource>();
    s->clip = std::make_shared<AudioClip>();
    s->Play();
    s->PlayOneShot(s->clip);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->clip);
}

} // namespace
// Long play keeps the latest sound records only, and counts the rest, so memory stays flat.
TEST_F(AudioFixture, LongPlayKeepsTheLatestSoundRecords) {
    AudioSource* drum = source("Drum");
    const std::size_t total = 3 * Audio::kKeptSounds + 5;
    for (std::size_t i = 0; i < total; ++i) {
        // The last clip differs from the rest, so that the check on back() can tell that the
        // newest record was kept.
        drum->PlayOneShot(i + 1 == total ? short_ : half);
        // 0.6 s outlasts the 0.5 s clip, so at most 32 voices pile up between these frames.
        if (i % 32 == 0) rt.frame(0.6f);  // lets ended voices go
    }
    const auto& kept = audio->sounds();
    // The number kept may lie anywhere in this range. With N for kKeptSounds and 3N + 5 starts,
    // fewer than 2N kept means more than N + 5 dropped.
    EXPECT_GE(kept.size(), Audio::kKeptSounds);
    EXPECT_LT(kept.size(), 2 * Audio::kKeptSounds);
    EXPECT_EQ(kept.size() + audio->soundsDropped(), total);
    EXPECT_EQ(kept.back().clip, "sounds/short.wav");
    nlohmann::json out;
    audio->dump(out);
    EXPECT_EQ(out["soundsDropped"], audio->soundsDropped());
}

} // namespace stage

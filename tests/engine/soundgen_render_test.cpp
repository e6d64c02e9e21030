// Rendering of sound recipes: the game's own recipes render deterministically at
// their level and length, waves sound at the pitch asked for, envelopes have no
// steps, one-shots start and end in silence and loops join without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "tools/soundgen/envelope.h"
#include "tools/soundgen/recipe_parse.h"
#include "tools/soundgen/render.h"
#include "tools/soundgen/wav.h"

namespace {

using soundgen::kSampleRate;

constexpr double kNever = std::numeric_limits<double>::infinity();  // a gate that never closes

std::vector<float> renderText(const std::string& text) {
    const auto load = soundgen::parseRecipe(text, "test.json");
    EXPECT_TRUE(load.recipe) << load.error;
    if (!load.recipe) return {};
    const auto r = soundgen::render(*load.recipe, "test.json");
    EXPECT_EQ(r.error, "");
    return r.samples;
}

double peakOf(const std::vector<float>& x) {
    double peak = 0.0;
    for (float v : x) peak = std::max(peak, static_cast<double>(std::abs(v)));
    return peak;
}

double maxStep(const std::vector<float>& x) {
    double step = 0.0;
    for (std::size_t i = 1; i < x.size(); ++i) step = std::max(step, static_cast<double>(std::abs(x[i] - x[i - 1])));
    return step;
}

double rms(const std::vector<float>& x, double fromSeconds, double toSeconds) {
    const auto a = static_cast<std::size_t>(fromSeconds * kSampleRate);
    const auto b = std::min(x.size(), static_cast<std::size_t>(toSeconds * kSampleRate));
    double sum = 0.0;
    for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(x[i]) * x[i];
    return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
}

// The fundamental (Hz) of the 0.1 s of `x` starting at `atSeconds`, from the lag of
// the autocorrelation maximum between 50 Hz and 2 kHz, refined by a parabola.
double pitchAt(const std::vector<float>& x, double atSeconds) {
    const auto start = static_cast<std::size_t>(atSeconds * kSampleRate);
    const std::size_t window = kSampleRate / 10;
    auto corr = [&](std::size_t lag) {
        double sum = 0.0;
        for (std::size_t i = start; i < start + window; ++i) sum += static_cast<double>(x[i]) * x[i + lag];
        return sum;
    };
    std::size_t best = 0;
    double bestValue = -1e300;
    for (std::size_t lag = kSampleRate / 2000; lag <= kSampleRate / 50; ++lag) {
        const double c = corr(lag);
        // The first peak that is nearly the highest: longer lags of whole periods
        // correlate as well and must not win.
        if (c > bestValue * 1.02) {
            bestValue = c;
            best = lag;
        }
    }
    const double a = corr(best - 1), b = corr(best), c = corr(best + 1);
    const double offset = 0.5 * (a - c) / (a - 2.0 * b + c);
    return kSampleRate / (static_cast<double>(best) + offset);
}

std::vector<std::filesystem::path> contentRecipes() {
    std::vector<std::filesystem::path> out;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(PLAYHOUSE_SOURCE_CONTENT_DIR) / "sounds"))
        if (entry.path().extension() == ".json") out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
}

// Every recipe the game ships: renders, twice to the same bytes, to its duration,
// with its peak where the recipe puts it (never above -3 dBFS) and clean edges.
TEST(SoundgenRender, ContentRecipes) {
    const auto recipes = contentRecipes();
    ASSERT_GE(recipes.size(), 24u);
    for (const auto& path : recipes) {
        SCOPED_TRACE(path.filename().string());
        const auto load = soundgen::loadRecipe(path);
        ASSERT_TRUE(load.recipe) << load.error;
        const soundgen::Recipe& recipe = *load.recipe;
        const auto first = soundgen::render(recipe, path.string());
        const auto second = soundgen::render(recipe, path.string());
        ASSERT_EQ(first.error, "");
        const std::string bytes = soundgen::encodeWav(first.samples);
        EXPECT_EQ(bytes, soundgen::encodeWav(second.samples));

        const auto& x = first.samples;
        EXPECT_EQ(x.size(), static_cast<std::size_t>(std::llround(recipe.duration * kSampleRate)));
        EXPECT_NEAR(20.0 * std::log10(peakOf(x)), recipe.peakDb, 0.01);
        int peak16 = 0;
        for (float v : x) peak16 = std::max(peak16, std::abs(static_cast<int>(soundgen::toPcm16(v))));
        EXPECT_LE(peak16, static_cast<int>(std::ceil(32767 * std::pow(10.0, -3.0 / 20.0))));
        if (recipe.loop) {
            EXPECT_LT(std::abs(x.front()), 0.03);
            EXPECT_LT(std::abs(x.back()), 0.03);
            EXPECT_LE(std::abs(x.front() - x.back()), maxStep(x));
        } else {
            EXPECT_EQ(x.front(), 0.0f);
            EXPECT_EQ(x.back(), 0.0f);
        }
    }
}

TEST(SoundgenRender, NoiseIsSeeded) {
    const std::string noise = R"({"duration": 0.2, "seed": 1, "layers": [{"wave": "noise"}]})";
    std::string otherSeed = noise;
    otherSeed.replace(otherSeed.find("\"seed\": 1"), 9, "\"seed\": 2");
    EXPECT_EQ(renderText(noise), renderText(noise));
    EXPECT_NE(renderText(noise), renderText(otherSeed));

    // A layer's noise does not depend on the layers after it.
    const auto alone = renderText(R"({"duration": 0.2, "peak_db": -6, "layers": [{"wave": "noise"}]})");
    const auto withTone = renderText(
        R"({"duration": 0.2, "peak_db": -6, "layers": [{"wave": "noise"}, {"wave": "sine", "frequency": 440, "start": 0.15}]})");
    const std::size_t before = static_cast<std::size_t>(0.14 * kSampleRate);
    const double scale = peakOf(std::vector<float>(alone.begin(), alone.begin() + before)) /
                         peakOf(std::vector<float>(withTone.begin(), withTone.begin() + before));
    for (std::size_t i = 100; i < before; i += 97) EXPECT_NEAR(alone[i], withTone[i] * scale, 1e-4);
}

struct PitchCase {
    const char* what;
    std::string layer;
    double atSeconds;
    double hz;
};

TEST(SoundgenRender, WavesSoundAtTheirPitch) {
    const std::vector<PitchCase> cases = {
        {"sine", R"("wave": "sine", "frequency": 440)", 0.3, 440.0},
        {"square", R"("wave": "square", "frequency": 440)", 0.3, 440.0},
        {"triangle", R"("wave": "triangle", "frequency": 330)", 0.3, 330.0},
        {"saw", R"("wave": "saw", "frequency": 220)", 0.3, 220.0},
        {"pluck", R"("wave": "pluck", "frequency": 196, "envelope": {"type": "decay", "decay": 3})", 0.2, 196.0},
        {"high pluck", R"("wave": "pluck", "frequency": 880, "envelope": {"type": "decay", "decay": 3})", 0.2, 880.0},
        {"harmonics keep the fundamental", R"("wave": "sine", "frequency": 262, "harmonics": [1, 0.8, 0.6])", 0.3, 262.0},
        {"note name", R"("wave": "sine", "notes": [["A3", 2]])", 0.3, 220.0},
        {"second note at the tempo", R"("wave": "sine", "notes": [["C4", 1], ["G4", 1]])", 0.65, 392.0},
        {"exponential sweep midway", R"("wave": "sine", "frequency": {"from": 200, "to": 800, "time": 1})", 0.45, 400.0},
        {"linear sweep midway", R"("wave": "sine", "frequency": {"from": 200, "to": 800, "time": 1, "curve": "linear"})",
         0.45, 500.0},
        {"sweep holds its end", R"("wave": "sine", "frequency": {"from": 300, "to": 600, "time": 0.2})", 0.5, 600.0},
        {"repeat pitch step", R"("wave": "sine", "frequency": 440, "length": 0.3, "repeat": {"count": 2, "interval": 0.5, "pitch_step": 12})",
         0.55, 880.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto x = renderText(R"({"duration": 1.2, "layers": [{)" + c.layer + "}]}");
        ASSERT_FALSE(x.empty());
        EXPECT_NEAR(pitchAt(x, c.atSeconds), c.hz, c.hz * 0.006);
    }
}

TEST(SoundgenRender, EnvelopeShapes) {
    using soundgen::Envelope;
    using soundgen::EnvelopeKind;
    const Envelope adsr{EnvelopeKind::Adsr, 0.01, 0.1, 0.5, 0.2};
    EXPECT_EQ(soundgen::envelopeLevel(adsr, 0.0, 1.0), 0.0);
    EXPECT_NEAR(soundgen::envelopeLevel(adsr, 0.01, 1.0), 1.0, 1e-9);
    EXPECT_NEAR(soundgen::envelopeLevel(adsr, 0.11, 1.0), 0.5, 1e-9);
    EXPECT_NEAR(soundgen::envelopeLevel(adsr, 0.9, 1.0), 0.5, 1e-9);
    EXPECT_NEAR(soundgen::envelopeLevel(adsr, 1.2, 1.0), 0.0, 1e-12);
    EXPECT_NEAR(soundgen::envelopeLength(adsr, 1.0), 1.2, 1e-9);

    const Envelope ring{EnvelopeKind::Decay, 0.002, 0.5, 1.0, 0.05};
    EXPECT_NEAR(soundgen::envelopeLevel(ring, 0.502, kNever), 0.001, 1e-6);  // -60 dB after `decay`
    EXPECT_LT(soundgen::envelopeLevel(ring, soundgen::envelopeLength(ring, kNever), kNever), 1.01e-4);

    // No envelope steps, including a gate that closes mid-attack or mid-decay.
    struct Gated {
        Envelope e;
        double gate;
    };
    for (const auto& [e, gate] : std::vector<Gated>{{adsr, 1.0}, {adsr, 0.005}, {adsr, 0.05}, {ring, 0.2}, {ring, 0.001}}) {
        const double length = soundgen::envelopeLength(e, gate);
        double previous = 0.0;
        double biggest = 0.0;
        for (double t = 0.0; t <= length; t += 1.0 / kSampleRate) {
            const double level = soundgen::envelopeLevel(e, t, gate);
            biggest = std::max(biggest, std::abs(level - previous));
            previous = level;
        }
        EXPECT_LT(biggest, 0.04) << "gate " << gate;
        EXPECT_LT(previous, 1e-3) << "gate " << gate;
    }
}

TEST(SoundgenRender, OneShotEdgesAreFadedAndTailsCut) {
    // Loud until past the end: the end must still be silent and without a step.
    const auto x = renderText(R"({"duration": 0.3, "layers": [
        {"wave": "sine", "frequency": 300, "envelope": {"type": "adsr", "attack": 0.001, "release": 0.5}, "length": 1}]})");
    ASSERT_EQ(x.size(), static_cast<std::size_t>(0.3 * kSampleRate));
    EXPECT_EQ(x.front(), 0.0f);
    EXPECT_EQ(x.back(), 0.0f);
    EXPECT_LT(maxStep(x), 0.035);  // a 300 Hz sine at -3 dBFS moves at most 0.03 per sample
    EXPECT_GT(rms(x, 0.1, 0.2), 0.3);
}

TEST(SoundgenRender, LoopWrapsWhatRingsPastTheEnd) {
    const std::string body = R"("duration": 1.0, "layers": [
        {"wave": "sine", "frequency": 440, "start": 0.8, "envelope": {"type": "decay", "decay": 1.0}}]})";
    const auto loop = renderText(R"({"loop": true, )" + body);
    const auto once = renderText("{" + body);
    EXPECT_EQ(rms(once, 0.05, 0.25), 0.0);
    EXPECT_GT(rms(loop, 0.05, 0.25), 0.05 * rms(loop, 0.8, 0.9));
    // The start is the continuation of the end: same pitch and a smooth join.
    EXPECT_NEAR(pitchAt(loop, 0.05), 440.0, 4.4);
    EXPECT_LE(std::abs(loop.front() - loop.back()), maxStep(loop));
}

TEST(SoundgenRender, ContinuousLayerLoopsWithoutASeam) {
    // 113.7 Hz does not fit a whole number of cycles into 1 s: joined raw, the end
    // and the start would not meet.
    const auto x = renderText(R"({"duration": 1.0, "loop": true, "layers": [
        {"wave": "sine", "frequency": 113.7, "continuous": true, "tremolo": {"rate": 3, "depth": 0.3}}]})");
    ASSERT_EQ(x.size(), static_cast<std::size_t>(kSampleRate));
    EXPECT_LT(std::abs(x.front()), 0.03);
    EXPECT_LT(std::abs(x.back()), 0.03);
    const double step = maxStep(x);
    EXPECT_LE(std::abs(x.front() - x.back()), step);
    EXPECT_LT(step, 0.03);  // a sine of this pitch moves at most ~0.016 × amplitude per sample
    // The level holds across the crossfade at the start (within the tremolo's swing).
    EXPECT_GT(rms(x, 0.0, 0.05), 0.5 * rms(x, 0.4, 0.6));
}

TEST(SoundgenRender, WavBytes) {
    const std::string wav = soundgen::encodeWav({0.0f, 1.0f, -1.0f, 0.5f, 2.0f});
    ASSERT_EQ(wav.size(), 44u + 10u);
    auto u32 = [&](std::size_t at) {
        std::uint32_t v;
        std::memcpy(&v, wav.data() + at, 4);
        return v;
    };
    auto s16 = [&](std::size_t at) {
        std::int16_t v;
        std::memcpy(&v, wav.data() + at, 2);
        return v;
    };
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(u32(4), 36u + 10u);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(16), 16u);
    EXPECT_EQ(s16(20), 1);  // PCM
    EXPECT_EQ(s16(22), 1);  // mono
    EXPECT_EQ(u32(24), 44100u);
    EXPECT_EQ(u32(28), 88200u);
    EXPECT_EQ(s16(32), 2);
    EXPECT_EQ(s16(34), 16);
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(u32(40), 10u);
    EXPECT_EQ(s16(44), 0);
    EXPECT_EQ(s16(46), 32767);
    EXPECT_EQ(s16(48), -32767);
    EXPECT_EQ(s16(50), 16384);
    EXPECT_EQ(s16(52), 32767);  // clamped
}

} // namespace

/*
 * Turns a recipe into samples by summing its layers into one buffer of the recipe's length. A
 * continuous layer is a single voice blended into itself across the loop point; another layer is
 * first expanded into a list of events, each rendered to its own buffer and added at its start.
 * Both routes share one per-sample loop that runs oscillator, filters, vibrato and tremolo. The
 * mix is then finished as a loop or a one-shot, and only after that scaled to the peak level.
 * Seeds come from the recipe seed plus layer and event numbers, so no random state is shared
 * between voices.
 */
#include "tools/soundgen/render.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "tools/soundgen/envelope.h"
#include "tools/soundgen/filter.h"
#include "tools/soundgen/oscillator.h"
#include "tools/soundgen/pitch.h"
#include "tools/soundgen/rng.h"

namespace soundgen {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kFadeIn = 0.002;
constexpr double kFadeOut = 0.010;
constexpr double kLoopCrossfade = 0.050;
constexpr double kLoopPointSearch = 0.025;

// One sounding of a layer: a single sound, one repetition, or one pitch of a note.
struct Event {
    double start = 0.0;        // seconds from the start of the file
    // Infinity means the sound is never released and its envelope alone decides when it ends.
    double gate = kInfinity;   // seconds after `start`
    std::optional<Sweep> pitch;
    double volume = 1.0;
    std::uint64_t seed = 0;
};

// Rounds to the nearest sample and turns negative times into 0. The argument must be finite, since
// llround has no defined result for infinity.
std::size_t samplesFor(double seconds) {
    return static_cast<std::size_t>(std::llround(std::max(0.0, seconds) * kSampleRate));
}

// A sweep without its own time runs over `nominalTime`; if that is zero too, it sits at `to`.
// Outside the range the end values hold. Halfway from 200 to 800 a linear sweep gives 500 and the
// other branch 400, equal steps in ratio, which needs a nonzero `from` and ends of the same sign.
double sweepAt(const Sweep& s, double t, double nominalTime) {
    const double time = s.time > 0.0 ? s.time : nominalTime;
    const double u = time > 0.0 ? std::clamp(t / time, 0.0, 1.0) : 1.0;
    if (s.curve == Curve::Linear) return s.from + (s.to - s.from) * u;
    return s.from * std::pow(s.to / s.from, u);
}

Sweep transposed(Sweep s, double semitones) {
    s.from = transpose(s.from, semitones);
    s.to = transpose(s.to, semitones);
    return s;
}

double lfoRamp(const Lfo& lfo, double t) {
    return lfo.delay > 0.0 ? smoothRamp(t / lfo.delay) : 1.0;
}

// Uses ~0 as the event number for the timing stream, so it stays apart from the voices' seeds,
// which count events from 0.
std::vector<Event> eventsOf(const Layer& layer, const Recipe& recipe, std::size_t layerIndex) {
    Rng timing(deriveSeed(recipe.seed, layerIndex, ~0ull));
    const double secondsPerBeat = 60.0 / layer.tempo;
    double sequenceLength = 0.0;
    for (const Note& n : layer.notes) sequenceLength += n.beats * secondsPerBeat;

    const Repeat once;
    const Repeat& repeat = layer.repeat ? *layer.repeat : once;
    // Without an interval of its own, a repeated note sequence follows directly on its previous
    // pass.
    double interval = repeat.interval > 0.0 ? repeat.interval : sequenceLength;
    const bool rings = layer.envelope.kind == EnvelopeKind::Decay;

    std::vector<Event> events;
    double at = layer.start;
    for (int r = 0; r < repeat.count; ++r) {
        // Jitter moves this start only; `at` stays on the unjittered grid, so deviations do not
        // add up. Both random numbers are drawn on each pass, even with zero jitter, so switching
        // one kind on leaves the other's values alone.
        const double start = std::max(0.0, at + repeat.jitter * timing.signedUnit());
        const double semitones = r * repeat.pitchStep + repeat.pitchJitter * timing.signedUnit();
        const double volume = layer.volume * std::pow(repeat.volumeStep, r);
        if (layer.notes.empty()) {
            Event e;
            e.start = start;
            // An explicit length wins, even over a decay envelope that would otherwise ring out. A
            // repeated sound lasts for the current interval. A single one is held so that its
            // release fits before the end: duration 2, start 0.5 and release 0.3 give a gate of
            // 1.2, but never less than the attack.
            if (layer.length) e.gate = *layer.length;
            else if (rings) e.gate = kInfinity;
            else if (layer.repeat) e.gate = interval;
            else e.gate = std::max(layer.envelope.attack, recipe.duration - layer.start - layer.envelope.release);
            if (layer.frequency) e.pitch = transposed(*layer.frequency, semitones);
            e.volume = volume;
            e.seed = deriveSeed(recipe.seed, layerIndex, events.size());
            events.push_back(e);
        } else {
            double noteStart = start;
            for (const Note& n : layer.notes) {
                // The pitches of one note share a start and sound as a chord. A note without
                // pitches adds no event but still advances `noteStart`, which makes it a rest.
                for (double hz : n.pitchesHz) {
                    Event e;
                    e.start = noteStart;
                    e.gate = rings ? kInfinity : n.beats * secondsPerBeat;
                    e.pitch = transposed(Sweep{hz, hz, 0.0, Curve::Exponential}, semitones);
                    e.volume = volume * n.volume;
                    e.seed = deriveSeed(recipe.seed, layerIndex, events.size());
                    events.push_back(e);
                }
                noteStart += n.beats * secondsPerBeat;
            }
        }
        at += interval;
        // Changes the gap after it has been used: an interval of 0.4 with a step of 0.5 puts the
        // starts at 0, 0.4, 0.6 and 0.7.
        interval *= repeat.intervalStep;
    }
    return events;
}

// The layer's oscillator through its filters, `count` samples long, each sample
// multiplied by level(t) (t in seconds from the voice's start). `nominal` is the
// time over which sweeps without their own time run.
template <typename Level>
std::vector<double> renderVoice(const Layer& layer, const std::optional<Sweep>& pitch, std::uint64_t seed,
                                double nominal, std::size_t count, Level level) {
    Oscillator osc(layer.wave, layer.harmonics, seed);
    std::vector<OnePoleFilter> filters;
    // Filters are built afresh for each voice, in the layer's order, so filters[k] always pairs
    // with the cutoff of layer.filters[k].
    for (const Filter& f : layer.filters) filters.emplace_back(f.kind);
    std::vector<double> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double hz = pitch ? sweepAt(*pitch, t, nominal) : 0.0;
        if (layer.vibrato.depth > 0.0)
            hz = transpose(hz, layer.vibrato.depth * lfoRamp(layer.vibrato, t) * std::sin(kTwoPi * layer.vibrato.rate * t));
        double x = osc.next(hz);
        for (std::size_t k = 0; k < filters.size(); ++k)
            x = filters[k].process(x, sweepAt(layer.filters[k].cutoff, t, nominal));
        double gain = level(t);
        // Tremolo only ever lowers the gain: at full ramp a depth of 0.4 swings it between 1 and
        // 0.6, starting from 1.
        if (layer.tremolo.depth > 0.0)
            gain *= 1.0 - layer.tremolo.depth * lfoRamp(layer.tremolo, t) *
                              (0.5 - 0.5 * std::cos(kTwoPi * layer.tremolo.rate * t));
        out[i] = x * gain;
    }
    return out;
}

std::vector<double> renderEvent(const Layer& layer, const Event& e) {
    const Envelope& env = layer.envelope;
    // An endless gate gives sweeps no time to run over, so they take the attack plus decay
    // instead.
    const double nominal = std::isfinite(e.gate) ? e.gate : env.attack + env.decay;
    const std::size_t count = samplesFor(envelopeLength(env, e.gate));
    return renderVoice(layer, e.pitch, e.seed, nominal, count,
                       [&](double t) { return e.volume * envelopeLevel(env, t, e.gate); });
}

// A continuous layer rendered a crossfade past the end; the overhang is blended
// over the start with equal-power curves, so the loop point has no seam in level.
void addContinuous(std::vector<double>& mix, const Layer& layer, std::uint64_t seed) {
    const std::size_t n = mix.size();
    // The quarter limit keeps the blend short in very short files; below four samples it is 0 and
    // the division by `fade` is never reached.
    const std::size_t fade = std::min(samplesFor(kLoopCrossfade), n / 4);
    const auto voice = renderVoice(layer, layer.frequency, seed, static_cast<double>(n) / kSampleRate, n + fade,
                                   [&](double) { return layer.volume; });
    for (std::size_t i = 0; i < n; ++i) {
        if (i < fade) {
            // At i = 0 the cosine is near 1, so the loop opens with almost pure voice[n], the
            // natural successor of the voice[n - 1] it ends on. The half sample centres the steps:
            // a fade of 2 gives angles of π/8 and 3π/8.
            const double angle = 0.5 * std::numbers::pi * (static_cast<double>(i) + 0.5) / static_cast<double>(fade);
            mix[i] += voice[i] * std::sin(angle) + voice[n + i] * std::cos(angle);
        } else {
            mix[i] += voice[i];
        }
    }
}

// Rotates the periodic loop so that it starts where the wave is nearest zero, searching
// backwards from the start so that a downbeat at 0 keeps its attack.
void moveLoopPoint(std::vector<double>& x) {
    const std::size_t n = x.size();
    const std::size_t window = std::min(samplesFor(kLoopPointSearch), n / 4);
    // Adds the sizes of the two samples that would meet at the seam if the loop started at k;
    // adding n - 1 avoids going below zero at k = 0.
    auto score = [&](std::size_t k) { return std::abs(x[(k + n - 1) % n]) + std::abs(x[k]); };
    std::size_t best = 0;
    for (std::size_t back = 1; back <= window; ++back)
        if (score(n - back) < score(best)) best = n - back;
    // With best = n - 3 the last three samples move to the front and the old start plays at index
    // 3. Ties keep the smaller shift, as only a strictly lower score replaces the best.
    std::rotate(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(best), x.end());
}

// Each fade covers at most a quarter of the samples, so the two never overlap.
void fadeEdges(std::vector<double>& x) {
    const std::size_t n = x.size();
    const std::size_t in = std::min(samplesFor(kFadeIn), n / 4);
    const std::size_t out = std::min(samplesFor(kFadeOut), n / 4);
    for (std::size_t i = 0; i < in; ++i) x[i] *= smoothRamp(static_cast<double>(i) / static_cast<double>(in));
    for (std::size_t i = 0; i < out; ++i)
        x[n - 1 - i] *= smoothRamp(static_cast<double>(i) / static_cast<double>(out));
}

} // namespace

Rendered render(const Recipe& recipe, const std::string& fileLabel) {
    std::vector<double> mix(samplesFor(recipe.duration));
    const std::size_t n = mix.size();
    for (std::size_t li = 0; li < recipe.layers.size(); ++li) {
        const Layer& layer = recipe.layers[li];
        if (layer.continuous) {
            addContinuous(mix, layer, deriveSeed(recipe.seed, li, 0));
            continue;
        }
        for (const Event& e : eventsOf(layer, recipe, li)) {
            const auto voice = renderEvent(layer, e);
            const std::size_t at = samplesFor(e.start);
            // In a loop of 100 samples, a 30-sample voice starting at 90 fills 90 to 99 and then 0
            // to 19. A voice longer than the loop wraps repeatedly and adds to itself.
            for (std::size_t i = 0; i < voice.size(); ++i) {
                // A loop plays again right after its end, so what rings past the end
                // sounds over its start; a one-shot just stops.
                if (recipe.loop) mix[(at + i) % n] += voice[i];
                else if (at + i < n) mix[at + i] += voice[i];
                else break;
            }
        }
    }

    // The constant offset goes first, because the search for a loop point measures distance from
    // zero. Subtracting it from the whole loop creates no step at the seam.
    if (recipe.loop) {
        double mean = 0.0;
        for (double v : mix) mean += v;
        mean /= static_cast<double>(n);
        for (double& v : mix) v -= mean;
        moveLoopPoint(mix);
    } else {
        fadeEdges(mix);
    }

    // Measured after the fades or offset removal, which can change the peak. The silence check
    // also keeps the scale from dividing by almost nothing.
    double peak = 0.0;
    for (double v : mix) peak = std::max(peak, std::abs(v));
    Rendered out;
    if (peak < 1e-9) {
        out.error = fileLabel + ": renders silence (every layer has volume 0 or starts after the end)";
        return out;
    }
    // A peakDb of -20 means a target of 0.1, so a mix peaking at 2 is scaled by 0.05.
    const double scale = std::pow(10.0, recipe.peakDb / 20.0) / peak;
    out.samples.resize(n);
    for (std::size_t i = 0; i < n; ++i) out.samples[i] = static_cast<float>(mix[i] * scale);
    return out;
}

} // namespace soundgen

#pragma once
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

// A sound recipe: what soundgen renders into one WAV file. Plain data, filled by
// parseRecipe (recipe_parse.h) and read by render (render.h). Times are seconds,
// frequencies hertz, volumes linear amplitude factors (0 to 1).
namespace soundgen {

inline constexpr int kSampleRate = 44100;
inline constexpr double kTwoPi = 2.0 * std::numbers::pi;

enum class Wave { Sine, Square, Triangle, Saw, Noise, Pluck };

enum class Curve { Exponential, Linear };

// A value that glides from `from` to `to` over `time` seconds, then holds `to`.
// `time` 0 means "over the event's nominal length" (its gate, or attack + decay).
struct Sweep {
    double from = 0.0;
    double to = 0.0;
    double time = 0.0;
    Curve curve = Curve::Exponential;
};

enum class EnvelopeKind { Adsr, Decay };

// Adsr: raised-cosine attack to 1, glide to `sustain` over `decay`, hold while the
// gate is open, fall to 0 over `release` once it closes.
// Decay: raised-cosine attack to 1, then exponential fall by 60 dB every `decay`
// seconds; `release` applies only if the layer sets a gate (`length`).
struct Envelope {
    EnvelopeKind kind = EnvelopeKind::Adsr;
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 1.0;
    double release = 0.05;
};

enum class FilterKind { LowPass, HighPass };

// One-pole filter; `cutoff` in hertz, possibly sweeping over each event.
struct Filter {
    FilterKind kind = FilterKind::LowPass;
    Sweep cutoff;
};

// Plays a layer's sound (or its whole note sequence) `count` times.
struct Repeat {
    int count = 1;
    double interval = 0.0;      // seconds between starts; 0 with notes = the sequence length
    double intervalStep = 1.0;  // each interval is this factor times the previous one
    double jitter = 0.0;        // seconds of seeded random shift of each start, either way
    double pitchStep = 0.0;     // semitones added per repetition
    double pitchJitter = 0.0;   // semitones of seeded random detune, either way
    double volumeStep = 1.0;    // each repetition is this factor times as loud as the previous
};

// One note of a sequence: no pitches is a rest, several pitches a chord.
struct Note {
    std::vector<double> pitchesHz;
    double beats = 1.0;
    double volume = 1.0;
};

// Low-frequency wobble: `rate` in hertz, `depth` in semitones (vibrato) or as a
// fraction of the level (tremolo), `delay` seconds over which it fades in.
struct Lfo {
    double rate = 0.0;
    double depth = 0.0;
    double delay = 0.0;
};

struct Layer {
    Wave wave = Wave::Sine;
    std::optional<Sweep> frequency;  // absent: noise is white; notes give the pitch
    std::vector<double> harmonics;   // sine only: amplitudes of partials 1, 2, 3, ...
    Envelope envelope;
    double volume = 1.0;
    double start = 0.0;
    std::optional<double> length;    // gate in seconds; absent: see docs/sound-recipes.md
    std::vector<Filter> filters;     // applied in order
    std::optional<Repeat> repeat;
    std::vector<Note> notes;
    double tempo = 120.0;            // beats per minute for `notes`
    Lfo vibrato;
    Lfo tremolo;
    bool continuous = false;         // loops only: sounds throughout, crossfaded at the loop point
};

struct Recipe {
    double duration = 1.0;
    bool loop = false;
    std::uint64_t seed = 1;
    double peakDb = -3.0;            // the rendered file is scaled so that its peak is here (dBFS)
    std::vector<Layer> layers;
};

} // namespace soundgen

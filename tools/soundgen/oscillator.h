#pragma once
#include <cstdint>
#include <vector>

#include "tools/soundgen/recipe.h"
#include "tools/soundgen/rng.h"

namespace soundgen {

// One voice of a wave, advanced one sample at a time at kSampleRate. Every wave
// starts at 0 so that an event never begins with a step.
class Oscillator {
public:
    // `harmonics`: for a sine, the amplitudes of partials 1, 2, 3, ... (empty: just 1).
    // `seed`: the noise stream (noise and pluck).
    Oscillator(Wave wave, std::vector<double> harmonics, std::uint64_t seed);

    // The next sample, about -1 to 1, at `hz` (noise: the rate of new random values;
    // 0 gives white noise).
    double next(double hz);

private:
    double nextPluck(double hz);

    Wave wave_;
    std::vector<double> harmonics_;
    Rng rng_;
    double phase_ = 0.0;  // cycles, in [0, 1)
    double noiseFrom_ = 0.0;
    double noiseTo_ = 0.0;
    std::vector<double> ring_;  // pluck: the string's past output
    std::int64_t written_ = 0;
    std::int64_t excitation_ = -1;
};

} // namespace soundgen

#pragma once
#include "tools/soundgen/recipe.h"

namespace soundgen {

// One-pole low-pass or high-pass filter (6 dB per octave), cutoff settable per sample.
class OnePoleFilter {
public:
    explicit OnePoleFilter(FilterKind kind) : kind_(kind) {}

    // Filters one sample with the cutoff at `cutoffHz` (sample rate kSampleRate).
    double process(double x, double cutoffHz);

private:
    FilterKind kind_;
    double low_ = 0.0;
};

} // namespace soundgen

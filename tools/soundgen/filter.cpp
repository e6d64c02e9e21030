/*
 * Tracks the input with a cutoff-dependent running average; high-pass returns what that average
 * leaves out.
 */
#include "tools/soundgen/filter.h"

#include <cmath>
#include <numbers>

namespace soundgen {

double OnePoleFilter::process(double x, double cutoffHz) {
    const double a = 1.0 - std::exp(-2.0 * std::numbers::pi * cutoffHz / kSampleRate);
    low_ += a * (x - low_);
    return kind_ == FilterKind::LowPass ? low_ : x - low_;
}

} // namespace soundgen

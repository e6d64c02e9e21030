#include "tools/soundgen/envelope.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {
namespace {

constexpr double kLn1000 = 6.907755278982137;  // 60 dB as a natural-log amplitude ratio

// The level as if the gate never closed.
double heldLevel(const Envelope& e, double t) {
    if (t < e.attack) return smoothRamp(t / e.attack);
    const double since = t - e.attack;
    if (e.kind == EnvelopeKind::Decay) return std::exp(-kLn1000 * since / e.decay);
    if (since >= e.decay) return e.sustain;
    // Quadratic glide: starts steep and lands softly on the sustain level, like a
    // natural decay, yet reaches it exactly at `decay`.
    const double rest = 1.0 - since / e.decay;
    return e.sustain + (1.0 - e.sustain) * rest * rest;
}

} // namespace

double smoothRamp(double x) {
    if (x <= 0.0) return 0.0;
    if (x >= 1.0) return 1.0;
    return 0.5 - 0.5 * std::cos(std::numbers::pi * x);
}

double envelopeLevel(const Envelope& e, double t, double gate) {
    if (t < 0.0) return 0.0;
    if (t < gate) return heldLevel(e, t);
    const double u = (t - gate) / e.release;
    if (u >= 1.0) return 0.0;
    const double rest = 1.0 - u;
    return heldLevel(e, gate) * rest * rest;
}

double envelopeLength(const Envelope& e, double gate) {
    if (e.kind == EnvelopeKind::Decay) {
        const double ringOut = e.attack + e.decay * 80.0 / 60.0;
        return std::isfinite(gate) ? std::min(ringOut, gate + e.release) : ringOut;
    }
    return (std::isfinite(gate) ? gate : e.attack + e.decay) + e.release;
}

} // namespace soundgen

#pragma once
#include "tools/soundgen/recipe.h"

namespace soundgen {

// The level (0 to 1) of envelope `e` at `t` seconds after its event starts, the gate
// closing at `gate` seconds (infinity: never closes).
double envelopeLevel(const Envelope& e, double t, double gate);

// Seconds from the start of the event until `e` is silent (below -80 dB for a decay
// envelope), given the gate time in seconds (infinity: never closes).
double envelopeLength(const Envelope& e, double gate);

// The raised-cosine ramp from 0 at x = 0 to 1 at x = 1, clamped outside.
double smoothRamp(double x);

} // namespace soundgen

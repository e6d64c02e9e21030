#pragma once
#include <string>
#include <vector>

#include "tools/soundgen/recipe.h"

namespace soundgen {

// Rendered mono samples at kSampleRate (duration × kSampleRate of them), or the
// reason there are none in `error` ("<file>: renders silence").
struct Rendered {
    std::vector<float> samples;
    std::string error;
};

// Renders `recipe`: every layer's events mixed, then, for a one-shot, short fades at
// both ends (2 ms in, 10 ms out) and, for a loop, sound past the end wrapped to the
// start, continuous layers crossfaded into themselves and the loop point moved (by
// at most 25 ms, backwards) to where the wave is nearest zero. Finally scaled so that
// the peak is at recipe.peakDb dBFS. `fileLabel` names the recipe in errors. The same
// recipe always gives the same samples.
Rendered render(const Recipe& recipe, const std::string& fileLabel);

} // namespace soundgen

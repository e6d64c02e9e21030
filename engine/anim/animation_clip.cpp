/*
 * Finds the keys around a time by binary search, which relies on `times` being sorted. sample also
 * needs at least one key.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>

namespace stage {

std::size_t AnimationCurve::stepAt(float t) const {
    // The last key whose time is <= t; before the first key, the first.
    auto it = std::upper_bound(times.begin(), times.end(), t);
    return it == times.begin() ? 0 : static_cast<std::size_t>(it - times.begin()) - 1;
}

void AnimationCurve::sample(float t, float* out) const {
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t n = times.size();
    // Keys sharing a time make a jump, since the search passes them all and the last one wins.
    auto it = std::upper_bound(times.begin(), times.end(), t);
    if (it == times.begin() || it == times.end()) {
        const std::size_t k = it == times.begin() ? 0 : n - 1;
        std::copy_n(&numbers[k * w], w, out);
        return;
    }
    const std::size_t b = static_cast<std::size_t>(it - times.begin()), a = b - 1;
    const float span = times[b] - times[a];
    // Keys 10 at 1 s and 20 at 3 s give f = 0.25 and 12.5 at t = 1.5.
    const float f = span > 0 ? (t - times[a]) / span : 1.f;
    for (std::size_t i = 0; i < w; ++i) out[i] = numbers[a * w + i] + (numbers[b * w + i] - numbers[a * w + i]) * f;
}

} // namespace stage

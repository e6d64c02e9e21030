#pragma once

namespace stage {

// Easing curves: map linear progress t in [0, 1] to eased progress, 0 at t = 0 and 1 at t = 1.
// The Back curves overshoot (go below 0 or above 1 on the way).
enum class Ease {
    Linear,
    InQuad,     // t²
    OutQuad,    // 1 - (1 - t)², the default of every tween
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
};

// The eased progress of `t` (clamped to [0, 1] first).
float ease(Ease curve, float t);

} // namespace stage

#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/math.h"
#include "engine/tween/ease.h"

namespace stage {

class Tweens;

// How a tween plays, besides its target value and duration (set through TweenHandle).
struct TweenOptions {
    Ease ease = Ease::OutQuad;
    float delay = 0;                   // seconds of game time before it starts
    std::function<void()> onComplete;  // runs once, right after the target value is reached
};

// One tween: it moves up to four numbers from their value at its start to `to` over
// `duration` seconds of game time. Plain data; the kind functions (transform_tweens.h,
// value_tweens.h) fill it in and hand it to the Tweens system.
struct Tween {
    // What a tween moves: its target's transform (position, rotation, scale), or another
    // value of its target (a colour, anything reached through a setter).
    enum class Moves { Transform, OtherValue };

    Ref<SceneObject> target;  // pausing, killing and the target's death end the tween
    Moves moves = Moves::OtherValue;
    float duration = 0;       // seconds of game time
    TweenOptions options;
    std::array<float, 4> from{};
    std::array<float, 4> to{};
    // Reads the start value into `from` (and may adjust `to`) when the tween starts, that is
    // at its first step after the delay, so that it starts from fresh values.
    std::function<void(Tween&, SceneObject&)> begin;
    // Writes the value at eased progress `eased` (linear progress `linear`; both run 0 to 1,
    // `eased` may overshoot). Either may set `ended` to end the tween silently, when what it
    // writes to is gone.
    std::function<void(Tween&, SceneObject&, float eased, float linear)> apply;

    // Run state, kept by the Tweens system.
    std::uint64_t id = 0;
    std::uint64_t madeInFrame = 0;
    double elapsed = 0;  // game seconds since it was made, counted from the next frame
    bool started = false;
    bool ended = false;

    float value(int i, float eased) const { return from[i] + (to[i] - from[i]) * eased; }
    Vec3 vec3(float eased) const { return {value(0, eased), value(1, eased), value(2, eased)}; }
};

// A tween that was started. It stays valid while the Runtime that runs it lives. The
// setters chain, and take effect when set in the same frame the tween is made, before it
// first steps:  moveTo(cup, {1, 2, 0}, 0.5f).setDelay(0.2f).onComplete([this] { land(); });
class TweenHandle {
public:
    TweenHandle() = default;
    // True until it completes, is killed or paused, or its target is destroyed.
    bool isActive() const;
    // Ends it where it is; its completion never runs.
    void kill();

    TweenHandle& setEase(Ease curve);
    // Seconds of game time to wait before it starts (and reads its start value).
    TweenHandle& setDelay(float seconds);
    // Runs once, right after the target value is reached (never if it is killed or paused).
    TweenHandle& onComplete(std::function<void()> step);

private:
    friend class Tweens;
    TweenHandle(Tweens* t, std::uint64_t id) : tweens_(t), id_(id) {}
    Tweens* tweens_ = nullptr;
    std::uint64_t id_ = 0;
};

// Starts a tween filled in by hand on the Tweens system of its target's runtime. Without a
// target, or without a Tweens system in the run, nothing happens (the handle is inactive).
TweenHandle startTween(Tween tween);

// Stops every tween of `target` for good: they stay where they are and their completions
// never run. pauseTweens and killTweens do the same; both names read well at call sites.
void pauseTweens(SceneObject& target);
void killTweens(SceneObject& target);
// The same for the tweens of `target`'s transform only: those of its colours and other
// values go on.
void pauseTransformTweens(SceneObject& target);

} // namespace stage

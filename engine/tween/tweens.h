#pragma once
#include <memory>
#include <vector>

#include "engine/runtime.h"
#include "engine/tween/tween.h"

namespace stage {

// Steps every tween at Phase::Tweens in game time (time scale 0 holds them), in the order
// they were made. A tween made during a frame starts in that frame's Tweens phase (or the next
// one, if made later in the frame) and counts time from the next frame: after k frames of
// dt it has run k·dt seconds. A tween made in a completion step starts in the next frame.
class Tweens : public System {
public:
    static constexpr Phases kPhases{Phase::Tweens};
    void run(Phase phase, Runtime& rt) override;

    TweenHandle add(Tween tween);
    bool isActive(std::uint64_t id) const;
    void kill(std::uint64_t id);
    // The tween with this id while it has not ended, else null.
    Tween* live(std::uint64_t id);
    // Ends every tween of `target` without completion (with transformOnly, only those that
    // move its transform); returns how many.
    int killAll(const SceneObject& target, bool transformOnly = false);
    // Tweens not yet ended.
    std::size_t activeCount() const;
    // Tweens of `target` not yet ended (a delayed one counts from when it is made); with
    // transformOnly, only those that move its transform.
    int activeCountFor(const SceneObject& target, bool transformOnly = false) const;

private:
    void step(Tween& t, const Clock& clock);
    const Tween* find(std::uint64_t id) const;

    // unique_ptr: game code run from a step (setters, completions) may add tweens, and the
    // tween being stepped must not move.
    std::vector<std::unique_ptr<Tween>> tweens_;  // in id order
    std::uint64_t nextId_ = 1;
};

} // namespace stage

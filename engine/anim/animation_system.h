#pragma once
#include <vector>

#include "engine/runtime.h"

namespace stage {

class Animator;

// Advances every enabled animator of active objects at Phase::Animation by the frame's game
// time (so a time scale of 0 holds them), in the order they were enabled.
class Animation : public System {
public:
    void add(Animator* a);
    void remove(Animator* a);
    static constexpr Phases kPhases{Phase::Animation};
    void run(Phase phase, Runtime& rt) override;
    // "animators": object path, state, time, playing.
    void dump(nlohmann::json& out) const override;

private:
    std::vector<Animator*> animators_;
    bool running_ = false;
    bool removed_ = false;
};

} // namespace stage

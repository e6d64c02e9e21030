#pragma once
#include <vector>

#include "engine/runtime.h"

namespace stage {

class ParticleSystem;

// Steps every enabled particle system at Phase::Particles by the frame's game time, in the
// order they were enabled.
class ParticleSimulator : public System {
public:
    static constexpr Phases kPhases{Phase::Particles};
    void run(Phase phase, Runtime& rt) override;
    void add(ParticleSystem* ps);
    void remove(ParticleSystem* ps);
    std::size_t count() const { return systems_.size(); }
    // "particles": [{"path", "playing", "count"}] for each enabled system.
    void dump(nlohmann::json& out) const override;

private:
    std::vector<ParticleSystem*> systems_;
};

} // namespace stage

/*
 * Steps the registered particle systems in the order they were added, giving each the same frame
 * time and the run's shared random source. The list holds plain pointers, so a system must be
 * removed before it is destroyed.
 */
#include "engine/render/particle_simulator.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/content/codecs.h"
#include "engine/render/particle_system.h"

namespace stage {

void ParticleSimulator::run(Phase, Runtime& rt) {
    const float dt = rt.clock.deltaTime;
    // Index loop: nothing here enables or disables systems, but stay safe if a hook does.
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->simulate(dt, rt.random);
}

void ParticleSimulator::add(ParticleSystem* ps) {
    // A second entry would simulate the system twice per frame, so duplicates are ignored.
    if (std::find(systems_.begin(), systems_.end(), ps) == systems_.end()) systems_.push_back(ps);
}

void ParticleSimulator::remove(ParticleSystem* ps) { std::erase(systems_, ps); }

void ParticleSimulator::dump(nlohmann::json& out) const {
    // Starting from an array keeps the key present, as an empty list, when no system is
    // registered.
    nlohmann::json list = nlohmann::json::array();
    for (const ParticleSystem* ps : systems_)
        list.push_back({{"path", objectPath(&ps->object())}, {"playing", ps->isPlaying()}, {"count", ps->particleCount()}});
    out["particles"] = std::move(list);
}

} // namespace stage

#pragma once
#include <array>
#include <cassert>
#include <initializer_list>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/content/assets.h"
#include "engine/content/project.h"
#include "engine/device/log.h"
#include "engine/scene/random.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/clock.h"

namespace stage {

class Runtime;

// The points of a frame at which systems run, in frame order.
enum class Phase {
    Input,      // platform events become input state
    UI,         // the UI event system hit-tests the pointer
    Physics,    // fixed steps, contact and trigger events (after onStart calls)
    Timers,     // timed sequences and delayed calls (after onUpdate calls)
    Tweens,
    Animation,
    Particles,
    Draw,       // after destroys and scene loads
    Count
};

// A set of phases.
class Phases {
public:
    constexpr Phases() = default;
    constexpr Phases(std::initializer_list<Phase> phases) {
        for (Phase p : phases) bits_ |= bit(p);
    }
    constexpr bool has(Phase p) const { return (bits_ & bit(p)) != 0; }

private:
    static constexpr unsigned bit(Phase p) { return 1u << static_cast<unsigned>(p); }
    unsigned bits_ = 0;
};

// A subsystem owned by the runtime (physics, drawing, audio, input ...). Each system class
// declares the phases it runs at as `static constexpr Phases kPhases`; addSystem reads it,
// and the runtime calls run() only at those phases, in the order systems were added. A
// system without phases of its own is only reached by others (the device services' store).
class System {
public:
    static constexpr Phases kPhases{};

    virtual ~System() = default;
    // One of the system's phases of a frame.
    virtual void run(Phase phase, Runtime& rt) {}
    // Called once, after every system of the run has been added (Runtime::wire): a system
    // that works with others finds them here and keeps them; a run without one of them
    // goes on without that part. Hooks that a test or the program set before are kept.
    virtual void wire(Runtime& rt) {}
    // Called after a scene has gone live, and before one is unloaded.
    virtual void sceneLoaded(Runtime& rt) {}
    virtual void sceneUnloading(Runtime& rt) {}
    // Adds what this system records to a state dump (sounds started, SDK calls ...).
    virtual void dump(nlohmann::json& out) const {}
};

// Owns the engine state of one run: the scene manager, the clock, the log, the seeded random
// source and every system. A component reaches it through its scene object.
class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Log log;
    Clock clock;
    Random random;
    Project project;
    ContentPaths paths;
    Assets assets{paths};
    SceneManager& scenes() { return *scenes_; }

    // Adds a system, to run at S::kPhases; it is reachable by its type afterwards. Systems
    // are added before the runtime is wired.
    template <class S, class... A> S& addSystem(A&&... args) {
        assert(!wired_ && "a system is added after the runtime was wired");
        auto s = std::make_unique<S>(std::forward<A>(args)...);
        S* raw = s.get();
        systemsByType_[typeid(S)] = raw;
        for (std::size_t p = 0; p < byPhase_.size(); ++p)
            if (S::kPhases.has(static_cast<Phase>(p))) byPhase_[p].push_back(raw);
        systems_.push_back(std::move(s));
        return *raw;
    }
    // Wires every system (System::wire), in the order they were added; once, after the last
    // system is added. The first frame does it when nobody has.
    void wire();
    bool wired() const { return wired_; }
    // The system of type S, or null when this run has none.
    template <class S> S* system() const {
        auto it = systemsByType_.find(typeid(S));
        return it == systemsByType_.end() ? nullptr : static_cast<S*>(it->second);
    }

    // Runs one frame of `realSeconds` (game time is scaled by clock.timeScale).
    void frame(float realSeconds);
    // Runs the onStart calls that are due (also used right after a load in tests).
    void runStarts();
    void queueStart(Component* c);
    // Lets every system add what it records to a state dump.
    void dumpSystems(nlohmann::json& out) const {
        for (const auto& s : systems_) s->dump(out);
    }

    // Set by quit requests; the main loop ends.
    bool quitRequested = false;
    // Creation counter for scene objects (a stable, deterministic tie-break).
    std::uint64_t nextSerial = 0;

private:
    void runUpdates();
    void runPhase(Phase p);
    std::unique_ptr<SceneManager> scenes_;
    std::vector<std::unique_ptr<System>> systems_;
    std::array<std::vector<System*>, static_cast<std::size_t>(Phase::Count)> byPhase_;
    bool wired_ = false;
    std::unordered_map<std::type_index, System*> systemsByType_;
    std::vector<std::weak_ptr<Component>> startQueue_;
    std::vector<std::weak_ptr<Component>> startBatch_;
    std::vector<SceneObject*> walk_;
    std::vector<Component*> updateList_;
};

} // namespace stage

#pragma once
#include <functional>
#include <vector>

#include "engine/runtime.h"
#include "engine/scene/handle.h"

namespace stage {

class Component;

// Work that changes what a frame shows (a sort of sorting orders) and is asked for any number
// of times while the frame's logic runs, done once at the end of that logic: at
// Phase::Particles, after the starts, physics events, every-frame calls, timed sequences,
// tweens and animation events, and before the frame's destroys, scene load and drawing.
// Work asked for later (from a destroy hook, or outside a frame) is done in the next frame.
class DrawPrep : public System {
public:
    static constexpr Phases kPhases{Phase::Particles};

    // Queues `work` for the next end of logic, unless `owner` has work queued already.
    // Dropped when `owner` is destroyed before then.
    void once(Component& owner, std::function<void()> work);
    // Whether `owner` has work queued.
    bool pending(const Component& owner) const;
    void run(Phase phase, Runtime& rt) override;

private:
    struct Entry {
        Ref<Component> owner;
        const Component* key;
        std::function<void()> work;
    };
    std::vector<Entry> pending_, serving_;
};

} // namespace stage

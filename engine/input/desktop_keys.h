#pragma once
#include "engine/runtime.h"

namespace stage {

class Device;
class Input;
class Renderer;

// The keys of the desktop build: F1 shows or hides the debug view (collider outlines and
// sorting orders), F2 switches network reachability (and says so in the log). Runs at
// Phase::Input after the Input system (add it after Input); a key whose system the run
// lacks does nothing.
class DesktopKeys : public System {
public:
    static constexpr Phases kPhases{Phase::Input};
    void wire(Runtime& rt) override;
    void run(Phase phase, Runtime& rt) override;

private:
    const Input* input_ = nullptr;
    Renderer* renderer_ = nullptr;
    Device* device_ = nullptr;
};

void installDesktopKeys(Runtime& rt);

} // namespace stage

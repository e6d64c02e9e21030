#pragma once
#include <functional>
#include <optional>

#include "app/options.h"
#include "app/replay.h"
#include "engine/scene/scene_manager.h"

namespace stage { class Runtime; }

namespace playhouse {

// What the program keeps of the engine it set up.
struct EngineHandles {
    stage::Runtime* rt = nullptr;
    // Hooks of the replay runner bound to this run's input, UI, renderer and device.
    ReplayHooks replayHooks() const;
};

// Content roots, the project settings and every system, for these options. The error names
// the file and place of a broken project file or setting.
std::optional<EngineHandles> setUpEngine(stage::Runtime& rt, const Options& o, std::optional<stage::ContentError>& error);

} // namespace playhouse

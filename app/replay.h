#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/math.h"
#include "engine/scene/scene_manager.h"

namespace stage { class Runtime; }

namespace playhouse {

// What a replay needs from the running engine; each may be empty when the run lacks it.
struct ReplayHooks {
    std::function<void(stage::Vec2 px)> touchDown, touchMove, touchUp;
    std::function<void()> back;
    std::function<stage::Vec2(stage::Vec2 world)> worldToScreen;  // pixels, y down
    std::function<std::string(const std::string& objectPath)> click;  // "" or an error
    std::function<std::string(const std::string& file)> screenshot;   // "" or an error
    std::function<void(bool)> network;
    std::function<std::string(const std::string& file)> dump;         // "" or an error
    // The window (or the offscreen screen) takes a new size in pixels, as a rotation or a
    // split screen would; the renderer, the UI and the cameras see it from the next frame.
    std::function<void(stage::Vec2 px)> resize;
    // The window gains or loses the input focus: a lost focus ends the touches in progress.
    std::function<void(bool gained)> focus;
};

// A replay: timed steps (docs/replay-format.md). The same replay on the same build gives
// the same dump, byte for byte.
struct Replay {
    std::string file;
    std::optional<double> dt;
    std::vector<nlohmann::json> steps;

    // Reads and checks a replay file; the error names the file and the JSON path.
    static std::optional<Replay> load(const std::string& file, std::optional<stage::ContentError>& error);
    static std::optional<Replay> parse(const nlohmann::json& j, const std::string& file, std::optional<stage::ContentError>& error);

    // Runs every step, frames of `frameSeconds` each. Returns an error naming the step that failed.
    std::optional<stage::ContentError> run(stage::Runtime& rt, const ReplayHooks& hooks, double frameSeconds) const;
};

} // namespace playhouse

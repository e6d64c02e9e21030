#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/math.h"
#include "engine/scene/scene_manager.h"

namespace stage {

class Runtime;

// What a run of the engine is set up for. The defaults are a headless, mute run on the
// built-in content with the store in memory: the run a test wants.
struct EngineOptions {
    // The content folder (it holds project.json); empty: the built-in content.
    std::filesystem::path contentDir;
    // More content roots, searched after the content folder and the generated sounds
    // (tests add their fixtures).
    std::vector<std::filesystem::path> extraContentRoots;
    // The folder of the persistent store and settings.json; empty: the store lives in
    // memory for the run.
    std::filesystem::path dataDir;
    // A settings file that must exist; empty: <dataDir>/settings.json when there is one.
    std::filesystem::path settingsFile;
    // key=value overrides of the settings, over everything else.
    std::vector<std::pair<std::string, std::string>> settings;
    // Network reachability at start, over the settings; none: the settings decide.
    std::optional<bool> network;
    // Offscreen drawing with the software renderer and the dummy audio driver.
    bool headless = true;
    bool mute = true;
    // Window or offscreen size in pixels; (0, 0): the project's windowSize.
    Vec2 screenSize{0, 0};
    // Start with collider outlines and sorting orders drawn.
    bool debugView = false;
    // Open accepted links with the desktop's opener (a window run).
    bool systemOpener = false;
};

// Sets up `rt` for a run: the content roots, the project settings, the device services,
// then every system in the order the frame runs them (input and the desktop keys, UI,
// physics and presses, timers, tweens, animation, audio, drawing, ads) and the scene
// loader, and wires the systems together. The program and the tests both set up their
// engine here.
// False with `error` naming the file and place of a broken project file. A run that cannot
// draw goes on without drawing: the reason is logged and put in `drawingError`.
bool setUpEngine(Runtime& rt, const EngineOptions& options, std::optional<ContentError>& error,
                 std::string* drawingError = nullptr);

} // namespace stage

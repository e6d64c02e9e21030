#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace playhouse {

// The options of the `playhouse` program (see README.md).
struct Options {
    bool headless = false;
    std::string scene;            // scene name or .json file; empty: the project's first scene
    std::string replay;           // replay file (headless)
    std::string dump;             // write the state dump here at the end
    std::string screenshot;       // write a PNG of the last frame here at the end
    int frames = -1;              // frames to run headless without a replay (-1: 60 or the replay's length)
    double dt = 1.0 / 60.0;       // seconds per frame headless
    std::uint64_t seed = 1;
    std::string contentDir;       // empty: the built-in content folder
    std::string dataDir;          // empty: the user's data folder (window) / in memory (headless)
    std::string settingsFile;
    std::optional<bool> network;
    std::vector<std::pair<std::string, std::string>> settings;  // --set key=value
    int width = 0, height = 0;    // window or offscreen size in pixels; 0: the project's
    bool verbose = false;         // echo the log to stderr
    bool debugView = false;       // start with the debug view on
    bool mute = false;
    // Random play (headless): every scene of the project in turn, or --scene alone, for
    // --frames frames each (default 20000), its steps written to monkeyReplay.
    bool monkey = false;
    std::string monkeyReplay;     // the replay of the monkey's steps; empty: monkey-replay.json
    std::string monkeySamples;    // a CSV sample every simulated minute; empty: none
    bool monkeyNoBack = false;    // the monkey never presses back and answers the exit prompt no
    bool listScenes = false;      // print the project's scenes that have a scene file, and end
};

// Parses the command line. Returns nullopt and sets exitCode when the program should end
// (help, version, or an error already printed).
std::optional<Options> parseOptions(int argc, char** argv, int& exitCode);

} // namespace playhouse

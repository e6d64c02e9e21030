/*
 * Turns the command line into an Options value with CLI11. Options are bound straight to fields,
 * so one that is not given keeps the default from the struct. The network state and the key=value
 * settings need converting and pass through local strings, which are read only after the parse has
 * succeeded. When the program should end instead, the result is empty and exitCode holds the code
 * to end with.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "game/version.h"

namespace playhouse {

std::optional<Options> parseOptions(int argc, char** argv, int& exitCode) {
    Options o;
    CLI::App app{"Playhouse: a pretend-play house for young children"};
    app.set_version_flag("--version", version());
    app.add_flag("--headless", o.headless, "Run without a window (offscreen video, dummy audio)");
    app.add_option("--scene", o.scene, "Scene to open: a scene name or a .json file");
    app.add_option("--replay", o.replay, "Replay file of timed steps (headless; see docs/replay-format.md)");
    app.add_option("--dump", o.dump, "Write the state dump (JSON) to this file at the end (in a window: when it closes)");
    app.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame to this file at the end");
    // The check refuses negative input, so the default of -1 can only mean that the option was not
    // given.
    app.add_option("--frames", o.frames, "Frames to run (headless only; default 60 without a replay)")->check(CLI::NonNegativeNumber);
    // The lower bound keeps a frame's time above zero, so game time moves on in every frame.
    app.add_option("--dt", o.dt, "Seconds per frame in headless runs")->check(CLI::Range(1e-4, 1.0));
    app.add_option("--seed", o.seed, "Seed of the random source");
    app.add_option("--content", o.contentDir, "Content folder (default: the built-in one)");
    app.add_option("--data-dir", o.dataDir, "Folder of the store and settings (default: the user's data folder; headless: memory)");
    app.add_option("--settings", o.settingsFile, "Settings file (JSON)");
    // Read as text first because Options::network has three states: on, off and not given. An
    // empty string after the parse means the last.
    std::string network;
    app.add_option("--network", network, "Network reachability at start")->check(CLI::IsMember({"on", "off"}));
    std::vector<std::string> sets;
    app.add_option("--set", sets, "Override a setting: key=value (repeatable)");
    // As 0 is outside the range, a width of 0 can only be the default, which stands for the
    // project's own size. The height works likewise.
    app.add_option("--width", o.width, "Window or offscreen width in pixels")->check(CLI::Range(160, 8192));
    app.add_option("--height", o.height, "Window or offscreen height in pixels")->check(CLI::Range(120, 8192));
    app.add_flag("--verbose", o.verbose, "Echo the log to stderr");
    app.add_flag("--debug-view", o.debugView, "Start with the debug view (collider outlines, sorting orders)");
    app.add_flag("--mute", o.mute, "No sound");
    app.add_flag("--monkey", o.monkey, "Random play from --seed, checking what must always hold (implies --headless)");
    app.add_option("--monkey-replay", o.monkeyReplay, "Where the monkey writes the replay of its steps (default monkey-replay.json)");
    app.add_flag("--list-scenes", o.listScenes, "Print the project's scenes that have a scene file, one a line, and end");
    app.add_option("--monkey-samples", o.monkeySamples, "CSV of memory, objects, log and open files every simulated minute");
    app.add_flag("--monkey-no-back", o.monkeyNoBack,
                 "The monkey never presses back and answers the exit prompt no: a soak stays in one process");
    try {
        // Help and version requests also arrive as exceptions of this type. app.exit prints the
        // fitting text and returns 0 for them, and a nonzero code for a real error.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        exitCode = app.exit(e);
        return std::nullopt;
    }
    if (!network.empty()) o.network = network == "on";
    if (o.monkey) o.headless = true;
    for (const auto& s : sets) {
        // The split is at the first equals sign, so the value may hold more of them: "a=b=c" gives
        // key "a" and value "b=c". "a=" sets an empty value, while "=x" is refused for its empty
        // key.
        auto eq = s.find('=');
        if (eq == std::string::npos || eq == 0) {
            std::fprintf(stderr, "--set %s: expected key=value\n", s.c_str());
            exitCode = 2;
            return std::nullopt;
        }
        // Pairs keep the order of the command line, and a repeated key is kept twice, not merged.
        o.settings.emplace_back(s.substr(0, eq), s.substr(eq + 1));
    }
    return o;
}

} // namespace playhouse

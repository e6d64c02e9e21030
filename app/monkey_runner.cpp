/*
 * Plays the game at random in one or more launches within a single process and turns the outcome
 * into an exit code. Each pass of the loop in runMonkey clears the game's statics, builds a fresh
 * runtime, lets a Monkey play the scenes still to come and prints a summary. Only the scene lists,
 * the position in them and the frames left over outlive a pass, and they let a launch that ended
 * in a quit be followed by one that resumes there. The helpers name the files of each launch,
 * derive its seed and write the command that replays it.
 */
#include "app/monkey_runner.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/engine_setup.h"
#include "app/game_runner.h"
#include "app/monkey.h"
#include "engine/runtime.h"
#include "engine/setup.h"
#include "game/core/GameStatics.h"

namespace playhouse {

namespace {

// "monkey.json" -> "monkey.launch2.json" for the second start of the app.
std::string launchFile(const std::string& file, int launch) {
    // The first launch keeps the name as given, so a run that never quits writes exactly the file
    // that was asked for.
    if (launch == 1) return file;
    const std::string tag = ".launch" + std::to_string(launch);
    const auto dot = file.rfind('.');
    const auto slash = file.rfind('/');
    // A dot before the last slash belongs to a folder, not to an extension: "out.d/run" becomes
    // "out.d/run.launch2", not "out.launch2.d/run".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return file + tag;
    return file.substr(0, dot) + tag + file.substr(dot);
}

// A shell-quoted word, for the replay's comment only (nothing runs it).
std::string quoted(const std::string& word) {
    std::string out = "'";
    // Nothing can be escaped inside single quotes, so a quote in the word closes them, adds an
    // escaped quote and opens them again: it's becomes 'it'\''s'.
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The seed written here is o.seed in every launch, the one startRun receives, and not the
// launchSeed value the monkey draws from.
std::string replayCommand(const Options& o, const std::string& scene, const std::string& replay) {
    std::string command = "playhouse --headless --scene " + quoted(scene) + " --seed " + std::to_string(o.seed);
    if (o.width > 0 && o.height > 0) command += " --width " + std::to_string(o.width) + " --height " + std::to_string(o.height);
    // The option has three states. Left unset it adds no flag, so the replay too starts without an
    // override.
    if (o.network) command += std::string(" --network ") + (*o.network ? "on" : "off");
    for (const auto& [key, value] : o.settings) command += " --set " + quoted(key + "=" + value);
    return command + " --replay " + quoted(replay);
}

// The project's scenes in its order, those with a scene file only; the others are told on
// stdout when `tell`.
// The names of those without one go to `unbuilt` when given.
std::vector<std::string> scenesWithFiles(stage::Runtime& rt, bool tell, std::vector<std::string>* unbuilt = nullptr) {
    std::vector<std::string> out;
    for (const auto& entry : rt.project.scenes) {
        if (!rt.paths.resolve("scenes/" + entry.name + ".json").empty()) {
            out.push_back(entry.name);
            continue;
        }
        if (tell) std::printf("monkey: \"%s\" is listed in the project but has no scene file; not played\n", entry.name.c_str());
        if (unbuilt) unbuilt->push_back(entry.name);
    }
    return out;
}

// The monkey's seed for a later start of the app: a draw apart from every other seed's first
// start (seed + 1 would replay the next seed's run).
std::uint64_t launchSeed(std::uint64_t seed, int launch) {
    // The first launch uses the seed unchanged. Later ones are a pure function of seed and launch,
    // so the same command line gives the same draws again. The arithmetic is unsigned and wraps
    // modulo 2^64, so overflow is well defined.
    if (launch == 1) return seed;
    std::uint64_t mixed = seed + 0x9e3779b97f4a7c15ULL * static_cast<std::uint64_t>(launch);
    mixed = (mixed ^ (mixed >> 30)) * 0xbf58476d1ce4e5b9ULL;
    mixed = (mixed ^ (mixed >> 27)) * 0x94d049bb133111ebULL;
    return mixed ^ (mixed >> 31);
}

void printSummary(const Monkey& monkey, const Monkey::Result& result, std::uint64_t seed, int launch) {
    const PlayInvariants& inv = monkey.invariants();
    std::uint64_t total = 0;
    for (auto n : inv.places()) total += n;
    std::string places;
    for (std::size_t p = 0; p < inv.places().size(); ++p) {
        // Skipping empty places also guards the division below: a place with a count above 0 means
        // that total is above 0.
        if (inv.places()[p] == 0) continue;
        char part[64];
        std::snprintf(part, sizeof part, "%s%s %.1f%%", places.empty() ? "" : ", ", itemPlaceName(static_cast<ItemPlace>(p)),
                      100.0 * static_cast<double>(inv.places()[p]) / static_cast<double>(total));
        places += part;
    }
    std::string declined;
    if (monkey.exitsDeclined() > 0)
        declined = "; the exit prompt answered no " + std::to_string(monkey.exitsDeclined()) + " times";
    std::printf("monkey: seed %llu launch %d: %llu frames, %llu gestures, %llu steps, ended in \"%s\"; %zu items seen, "
                "objects at most %zu; items were %s%s\n",
                static_cast<unsigned long long>(seed), launch, static_cast<unsigned long long>(result.frame),
                static_cast<unsigned long long>(monkey.gestures()), static_cast<unsigned long long>(result.step),
                result.scene.c_str(), inv.itemsSeen(), inv.objectsHigh(), places.empty() ? "none" : places.c_str(),
                declined.c_str());
    // Stdout may be buffered when it goes to a file or a pipe. Flushing here puts the summary out
    // before the failure text that may follow on stderr.
    std::fflush(stdout);
}

} // namespace

int runMonkey(const Options& o) {
    if (!o.replay.empty()) {
        std::fprintf(stderr, "playhouse: --monkey makes its own steps; it plays no --replay\n");
        return 2;
    }
    const std::string replayBase = o.monkeyReplay.empty() ? "monkey-replay.json" : o.monkeyReplay;
    std::vector<std::string> scenes, existing, unbuilt;
    std::size_t sceneIndex = 0;
    std::uint64_t firstFrames = 0;
    // The loop has no condition and ends only through a return. A further pass happens only after
    // a quit with play still to do.
    for (int launch = 1;; ++launch) {
        // Each start of the app is a new process as far as the game can tell.
        resetGameStatics();
        // Declared inside the loop, so the runtime of one launch is destroyed before the next pass
        // begins. The hooks and the Monkey below refer to it and are declared later, hence
        // destroyed earlier.
        stage::Runtime rt;
        // Empty on a first launch without --scene, which leaves the choice to the project. Later
        // launches open the scene where play broke off.
        const std::string start = scenes.empty() ? o.scene : scenes[sceneIndex];
        if (int code = startRun(rt, o, start)) return code;
        // The lists are filled on the first launch only. Later passes must keep them unchanged,
        // since sceneIndex points into scenes.
        if (scenes.empty()) {
            // A scene the project lists before its file is written is left out, and said so.
            existing = scenesWithFiles(rt, true, &unbuilt);
            // --scene may be a file path, so the name of the scene that actually opened is stored,
            // not the option's text.
            if (!o.scene.empty()) scenes.push_back(rt.scenes().activeSceneName());
            else scenes = existing;
            // With no scene file found the active scene stands in, which keeps front() and the
            // indexing by sceneIndex valid.
            if (scenes.empty()) scenes.push_back(rt.scenes().activeSceneName());
            if (scenes.front() != rt.scenes().activeSceneName() && o.scene.empty()) {
                // Play starts in the scene the project opens on: the list begins there.
                if (auto e = rt.scenes().loadNow(scenes.front())) {
                    std::fprintf(stderr, "playhouse: %s\n", e->text().c_str());
                    return 1;
                }
            }
        }

        MonkeyOptions mo;
        mo.seed = launchSeed(o.seed, launch);
        // A negative count means that --frames was not given. An explicit 0 is kept as 0.
        mo.frames = o.frames >= 0 ? static_cast<std::uint64_t>(o.frames) : 20000;
        mo.firstSceneFrames = firstFrames;
        mo.dt = o.dt;
        mo.jumpScenes = existing;
        mo.unbuiltScenes = unbuilt;
        mo.backKey = !o.monkeyNoBack;
        mo.confirmExit = !o.monkeyNoBack;
        // Only the current scene and those after it are handed over, so result.sceneIndex counts
        // from the start of this slice and not from the start of scenes.
        mo.scenes.assign(scenes.begin() + static_cast<std::ptrdiff_t>(sceneIndex), scenes.end());
        mo.replayFile = launchFile(replayBase, launch);
        mo.replayCommand = replayCommand(o, rt.scenes().activeSceneName(), mo.replayFile);
        mo.samplesFile = o.monkeySamples.empty() ? "" : launchFile(o.monkeySamples, launch);
        ReplayHooks hooks = replayHooks(rt);
        hooks.dump = [&rt](const std::string& f) { return writeDump(rt, f); };
        Monkey monkey(rt, hooks, mo);
        const Monkey::Result result = monkey.run();
        printSummary(monkey, result, o.seed, launch);
        if (!result.ok) {
            std::fprintf(stderr,
                         "monkey: seed %llu launch %d, step %llu (frame %llu) in \"%s\": %s\n"
                         "monkey: the replay of the steps so far: %s\n",
                         static_cast<unsigned long long>(o.seed), launch, static_cast<unsigned long long>(result.step),
                         static_cast<unsigned long long>(result.frame), result.scene.c_str(), result.message.c_str(),
                         mo.replayCommand.c_str());
            // The exit code hangs on the message's opening words: a step that could not be played
            // gives 1, a broken invariant 3. Rewording that message where it is made would change
            // the code returned.
            return result.message.rfind("a step could not be played", 0) == 0 ? 1 : 3;
        }
        if (!result.quit) {
            if (!o.dump.empty())
                if (std::string e = writeDump(rt, o.dump); !e.empty()) {
                    std::fprintf(stderr, "playhouse: %s\n", e.c_str());
                    return 1;
                }
            return 0;
        }
        // The child left the game: it is started again where play was.
        std::printf("monkey: the game quit at frame %llu; starting it again\n", static_cast<unsigned long long>(result.frame));
        // The result's index is relative to the slice, so it is added. If a launch began at scene
        // 1 and quit in the second scene of its slice, sceneIndex becomes 2.
        sceneIndex += result.sceneIndex;
        firstFrames = result.framesLeft;
        // With frames left, the short circuit leaves the index alone and the same scene resumes
        // for the remainder. With none left, play moves to the next scene: in a list of 3,
        // quitting at index 2 makes it 3 and the run ends with 0.
        if (firstFrames == 0 && ++sceneIndex >= scenes.size()) return 0;
    }
}

int listScenes(const Options& options) {
    // A copy, so headless can be forced without changing the caller's options.
    Options o = options;
    o.headless = true;
    stage::Runtime rt;
    std::optional<stage::ContentError> err;
    if (!stage::setUpEngine(rt, engineOptions(o), err)) {
        std::fprintf(stderr, "playhouse: %s\n", err->text().c_str());
        return 2;
    }
    // Called with tell off, so stdout carries the names alone and can be read line by line by a
    // script.
    for (const std::string& scene : scenesWithFiles(rt, false)) std::printf("%s\n", scene.c_str());
    return 0;
}

} // namespace playhouse

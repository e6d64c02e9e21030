#include "app/game_runner.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/engine_setup.h"
#include "app/monkey_runner.h"
#include "app/replay.h"
#include "engine/content/scene_loader.h"
#include "engine/content/state_dump.h"
#include "engine/device/atomic_file.h"
#include "engine/device/install.h"
#include "engine/runtime.h"

namespace playhouse {

namespace fs = std::filesystem;

std::string writeDump(stage::Runtime& rt, const std::string& file) {
    std::string text = stage::dumpState(rt).dump(1) + "\n";
    if (auto err = stage::writeFileAtomically(file, text)) return "cannot write the dump " + file + ": " + *err;
    return "";
}

namespace {

void report(const stage::ContentError& e) { std::fprintf(stderr, "playhouse: %s\n", e.text().c_str()); }

int runHeadless(stage::Runtime& rt, const Options& o) {
    ReplayHooks hooks = replayHooks(rt);
    hooks.dump = [&rt](const std::string& f) { return writeDump(rt, f); };
    int code = 0;
    if (!o.replay.empty()) {
        std::optional<stage::ContentError> err;
        auto replay = Replay::load(o.replay, err);
        if (!replay) { report(*err); return 2; }
        double dt = replay->dt.value_or(o.dt);
        if (auto e = replay->run(rt, hooks, dt)) { report(*e); code = 1; }
        if (o.frames > 0)
            for (int i = 0; i < o.frames && !rt.quitRequested; ++i) rt.frame(static_cast<float>(dt));
    } else {
        int n = o.frames >= 0 ? o.frames : 60;
        for (int i = 0; i < n && !rt.quitRequested; ++i) rt.frame(static_cast<float>(o.dt));
    }
    if (const auto& e = rt.scenes().firstLoadError()) { report(*e); code = 1; }
    if (!o.screenshot.empty()) {
        std::string e = hooks.screenshot ? hooks.screenshot(o.screenshot) : "this run draws nothing";
        if (!e.empty()) { std::fprintf(stderr, "playhouse: %s\n", e.c_str()); code = 1; }
    }
    if (!o.dump.empty()) {
        std::string e = writeDump(rt, o.dump);
        if (!e.empty()) { std::fprintf(stderr, "playhouse: %s\n", e.c_str()); code = 1; }
    }
    return code;
}

int runWindow(stage::Runtime& rt, const Options& o) {
    ReplayHooks hooks = replayHooks(rt);
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    while (!rt.quitRequested) {
        Uint64 now = SDL_GetPerformanceCounter();
        // A long stall (a dragged window) must not throw items across the room.
        double dt = std::clamp((now - last) / freq, 0.0, 0.1);
        last = now;
        rt.frame(static_cast<float>(dt));
        // --screenshot in a window: a picture once the first scene has settled, play goes on.
        if (!o.screenshot.empty() && rt.clock.frameCount == 60 && hooks.screenshot) {
            std::string e = hooks.screenshot(o.screenshot);
            if (!e.empty()) std::fprintf(stderr, "playhouse: %s\n", e.c_str());
        }
        // The renderer presents with vsync when it can; this keeps an idle loop gentle otherwise.
        double spent = (SDL_GetPerformanceCounter() - now) / freq;
        if (spent < 1.0 / 120) SDL_Delay(static_cast<Uint32>((1.0 / 120 - spent) * 1000));
    }
    // --dump in a window: the state as the window closes.
    if (!o.dump.empty()) {
        std::string e = writeDump(rt, o.dump);
        if (!e.empty()) { std::fprintf(stderr, "playhouse: %s\n", e.c_str()); return 1; }
    }
    return 0;
}

} // namespace

int startRun(stage::Runtime& rt, const Options& o, const std::string& scene) {
    if (o.headless) {
        // The same engine with the offscreen video driver, the software renderer and no sound.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    rt.random.seed(o.seed);
    rt.log.echo = o.verbose || !o.headless;

    std::optional<stage::ContentError> err;
    std::string drawingError;
    const std::uint64_t writtenBefore = rt.log.written();
    const bool setUp = stage::setUpEngine(rt, engineOptions(o), err, &drawingError);
    // Setting up logs only faults of the user's own files (a bad setting, a corrupt store);
    // a run that echoes no log still tells them.
    if (!rt.log.echo) {
        const auto& lines = rt.log.lines();
        const std::size_t told = std::min<std::uint64_t>(rt.log.written() - writtenBefore, lines.size());
        for (std::size_t i = lines.size() - told; i < lines.size(); ++i) std::fprintf(stderr, "playhouse: %s\n", lines[i].c_str());
    }
    if (!setUp) { report(*err); return 2; }
    if (!drawingError.empty()) std::fprintf(stderr, "playhouse: no drawing in this run: %s\n", drawingError.c_str());

    std::string first = scene.empty() ? rt.project.firstScene : scene;
    if (first.empty()) { std::fprintf(stderr, "playhouse: the project names no first scene; use --scene\n"); return 2; }
    if (auto e = rt.scenes().loadNow(first)) { report(*e); return 1; }
    return 0;
}

int runGame(const Options& o) {
    if (o.listScenes) return listScenes(o);
    if (o.monkey) return runMonkey(o);
    // A window plays in real time until it is closed: a scripted run belongs to headless mode.
    if (!o.headless && (!o.replay.empty() || o.frames >= 0)) {
        std::fprintf(stderr, "playhouse: %s plays only with --headless\n", o.replay.empty() ? "--frames" : "--replay");
        return 2;
    }
    stage::Runtime rt;
    if (int code = startRun(rt, o, o.scene)) return code;
    return o.headless ? runHeadless(rt, o) : runWindow(rt, o);
}

} // namespace playhouse

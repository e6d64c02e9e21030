// A scene change as the child sees it: the loading screen fills its bar and loads the
// lounge. Measured on the program's own headless set-up (software drawing): the frame in
// which the bar is full and the lounge goes live (built and rasterised while the bar filled,
// drawn under the opaque fader), the longest of the 60 frames after it (the fader clearing,
// the family's bar closing), and for comparison the median frame of the lounge a second
// later, when only its own drawing is left.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <vector>

#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/setup.h"
#include "game/core/GameStatics.h"
#include "game/shell/LoadingScene.h"

namespace {

constexpr float kDt = 1.f / 60;

double frameMs(stage::Runtime& rt) {
    const auto start = std::chrono::steady_clock::now();
    rt.frame(kDt);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

static void BM_LoadingScreenToLounge(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    double worstLoad = 0, worstAfter = 0, worstBefore = 0, loungeMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetGameStatics();
        auto rt = std::make_unique<stage::Runtime>();
        std::optional<stage::ContentError> err;
        if (!stage::setUpEngine(*rt, stage::EngineOptions{}, err) || rt->scenes().loadNow("LoadingScene")) {
            state.SkipWithError("set-up failed");
            break;
        }
        rt->frame(kDt);
        LoadingScene::LoadScene(*rt, 4);
        rt->frame(kDt);  // the loading screen opens for the lounge
        // The bar fills; the frame that loads the lounge is the one that leaves the loading screen.
        double loadMs = 0;
        for (int i = 0; i < 400 && rt->scenes().activeSceneName() == "LoadingScene"; ++i) {
            const double ms = frameMs(*rt);
            if (rt->scenes().activeSceneName() == "LoadingScene") worstBefore = std::max(worstBefore, ms);
            else loadMs = ms;
        }
        if (rt->scenes().activeSceneName() != "4-Lounge") {
            state.SkipWithError("the lounge did not load");
            break;
        }
        double afterMs = 0;
        for (int i = 0; i < 60; ++i) afterMs = std::max(afterMs, frameMs(*rt));
        std::vector<double> later;
        for (int i = 0; i < 31; ++i) later.push_back(frameMs(*rt));
        std::nth_element(later.begin(), later.begin() + 15, later.end());
        loungeMs = std::max(loungeMs, later[15]);
        state.ResumeTiming();
        state.SetIterationTime(loadMs / 1000.0);
        worstLoad = std::max(worstLoad, loadMs);
        worstAfter = std::max(worstAfter, afterMs);
        state.PauseTiming();
        rt.reset();
        state.ResumeTiming();
    }
    state.counters["worstLoadFrameMs"] = worstLoad;
    state.counters["worstFrameAfterMs"] = worstAfter;
    state.counters["worstLoadingFrameMs"] = worstBefore;
    state.counters["loungeMedianFrameMs"] = loungeMs;
}
BENCHMARK(BM_LoadingScreenToLounge)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The load alone: the lounge's file read, built and made live (no drawing).
static void BM_LoadLoungeScene(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    resetGameStatics();
    stage::Runtime rt;
    std::optional<stage::ContentError> err;
    if (!stage::setUpEngine(rt, stage::EngineOptions{}, err)) {
        state.SkipWithError("set-up failed");
        return;
    }
    for (auto _ : state) {
        if (rt.scenes().loadNow("4-Lounge")) {
            state.SkipWithError("the lounge did not load");
            break;
        }
    }
}
BENCHMARK(BM_LoadLoungeScene)->Unit(benchmark::kMillisecond);

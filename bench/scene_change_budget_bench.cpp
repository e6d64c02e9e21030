// A scene change as the child sees it, for every scene the loading screen leads to that has a
// scene file: the loading screen opens for the scene, types, fills its bar, fades and loads
// the scene. Measured on the program's own headless set-up (software drawing), in frames of
// 1/60 s of game time:
//   Budget/SceneChange/<scene>  the longest frame from the one in which the bar is full to the
//                               60th frame of the scene (the budget: none over 16 ms): the
//                               time is the mean of the runs, worstMs the longest of all; the
//                               other counters split it into the frames of the loading screen after
//                               the bar is full, the frame that loads the scene (built, made
//                               live and drawn for the first time) and the 60 frames after it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/setup.h"
#include "game/core/GameStatics.h"
#include "game/shell/LoadingScene.h"

namespace {

constexpr float kDt = 1.f / 60;
constexpr int kFramesAfter = 60;
// The bar fills in about 3.3 s of game time; a change that takes ten times as long is broken.
constexpr int kMaxLoadingFrames = 2000;

double frameMs(stage::Runtime& rt) {
    const auto start = std::chrono::steady_clock::now();
    rt.frame(kDt);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool barFull(stage::Runtime& rt) {
    stage::SceneObject* screen = rt.scenes().find("Loading Screen");
    const LoadingScene* loading = screen ? screen->getComponent<LoadingScene>() : nullptr;
    return loading && loading->isBarFilled();
}

void sceneChangeBench(benchmark::State& state, int number) {
    const std::string scene(LoadingScene::kScenes[static_cast<std::size_t>(number)]);
    double worstLoading = 0, worstLoad = 0, worstAfter = 0;
    for (auto _ : state) {
        resetGameStatics();
        auto rt = std::make_unique<stage::Runtime>();
        std::optional<stage::ContentError> err;
        if (!stage::setUpEngine(*rt, stage::EngineOptions{}, err)) {  // headless and mute
            state.SkipWithError(err ? err->text().c_str() : "engine set-up failed");
            return;
        }
        if (auto e = rt->scenes().loadNow(std::string(LoadingScene::kSceneName))) {
            state.SkipWithError(e->text().c_str());
            return;
        }
        rt->frame(kDt);
        LoadingScene::LoadScene(*rt, number);
        rt->frame(kDt);  // the loading screen opens for the scene
        double loading = 0, load = 0, after = 0;
        bool full = false;
        for (int i = 0; i < kMaxLoadingFrames && rt->scenes().activeSceneName() == LoadingScene::kSceneName; ++i) {
            full = full || barFull(*rt);
            const double ms = frameMs(*rt);
            if (rt->scenes().activeSceneName() != LoadingScene::kSceneName) load = ms;
            else if (full) loading = std::max(loading, ms);
        }
        if (rt->scenes().activeSceneName() != scene) {
            state.SkipWithError(("the loading screen did not lead to " + scene).c_str());
            return;
        }
        for (int i = 0; i < kFramesAfter; ++i) after = std::max(after, frameMs(*rt));
        state.SetIterationTime(std::max({loading, load, after}) / 1000.0);
        worstLoading = std::max(worstLoading, loading);
        worstLoad = std::max(worstLoad, load);
        worstAfter = std::max(worstAfter, after);
    }
    state.counters["worstMs"] = std::max({worstLoading, worstLoad, worstAfter});
    state.counters["loadingAfterFullMs"] = worstLoading;
    state.counters["loadFrameMs"] = worstLoad;
    state.counters["afterMs"] = worstAfter;
}

const bool kRegistered = [] {
    const std::filesystem::path content = PLAYHOUSE_SOURCE_CONTENT_DIR;
    for (std::size_t number = 0; number < LoadingScene::kScenes.size(); ++number) {
        const std::string name(LoadingScene::kScenes[number]);
        if (!std::filesystem::exists(content / "scenes" / (name + ".json"))) continue;
        benchmark::RegisterBenchmark(("Budget/SceneChange/" + name).c_str(), sceneChangeBench, static_cast<int>(number))
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace

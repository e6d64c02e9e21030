// The budget of every scene of content/project.json that has a scene file, headless at
// 1920 x 1080 with the program's own engine set-up (stage::setUpEngine: software renderer,
// dummy audio):
//   Budget/Frame/<scene>      one whole frame (logic, drawing, present)
//   Budget/Floor/<scene>      the floor: a bare SDL loop making the same draw calls as one of
//                             those frames, on the same renderer with the same textures
//   Budget/Blended/<scene>    those calls as they were made before opaque art was copied
//                             without blending: every copy blended, the screen cleared first,
//                             all art with an alpha channel
//   Budget/Logic/<scene>      a frame without its drawing (frame time minus draw time)
//   Budget/SceneLoad/<scene>  the longest of the two frames of a scene change: the frame that
//                             loads the scene (build, go live, first drawing) and the next one
//                             (the starts)
// Scenes are found when the benchmark program starts, so a new room is measured the day its
// file lands.
// Each reports the counter drawCalls: scripts/budget.sh runs them interleaved into one CSV
// report, which stops at a run whose counters its header (the first run's) lacks.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/project.h"
#include "engine/render/draw_recording.h"
#include "engine/render/renderer.h"
#include "engine/runtime.h"
#include "engine/setup.h"

namespace {

constexpr float kDt = 1.f / 60;
// First rasters and start-up tweens: the fade-in from black of a scene opened directly lasts
// 1.25 s (75 frames); a frame still under it draws a full-screen blend the settled one has not.
constexpr int kSettleFrames = 80;
constexpr int kLogicFrames = 600;   // ten seconds of play

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The program's engine set-up, headless and mute; with `scene` loaded unless it is empty.
struct SceneRun {
    stage::Runtime rt;
    std::string error;

    // `opaqueArtWithoutAlpha` false: wholly opaque art keeps an alpha channel, as before it
    // was copied without blending.
    explicit SceneRun(const std::string& scene, bool opaqueArtWithoutAlpha = true) {
        std::optional<stage::ContentError> err;
        if (!stage::setUpEngine(rt, stage::EngineOptions{}, err)) {  // headless and mute
            error = err ? err->text() : "engine set-up failed";
            return;
        }
        if (!rt.system<stage::Renderer>()) {
            error = "no renderer";
            return;
        }
        renderer().textures().setOpaqueArtWithoutAlpha(opaqueArtWithoutAlpha);
        if (scene.empty()) return;
        if (auto e = rt.scenes().loadNow(scene)) error = e->text();
    }
    stage::Renderer& renderer() { return *rt.system<stage::Renderer>(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.frame(kDt);
    }
};

void frameBench(benchmark::State& state, const std::string& scene) {
    SceneRun run(scene);
    if (!run.error.empty()) { state.SkipWithError(run.error.c_str()); return; }
    run.frames(kSettleFrames);
    for (auto _ : state) run.rt.frame(kDt);
    state.counters["drawCalls"] = run.renderer().lastFrame().drawCalls;
}

void logicBench(benchmark::State& state, const std::string& scene) {
    SceneRun run(scene);
    if (!run.error.empty()) { state.SkipWithError(run.error.c_str()); return; }
    run.frames(kSettleFrames);
    for (auto _ : state) {
        const auto start = Clock::now();
        run.rt.frame(kDt);
        state.SetIterationTime(std::max(0.0, secondsSince(start) - run.renderer().lastFrame().drawSeconds));
    }
    state.counters["drawCalls"] = run.renderer().lastFrame().drawCalls;
}

// The same calls, with nothing of the engine in between.
void replay(SDL_Renderer* sdl, const std::vector<stage::RecordedDraw>& calls) {
    using Kind = stage::RecordedDraw::Kind;
    for (const stage::RecordedDraw& d : calls) {
        if (d.texture) {
            SDL_SetTextureColorMod(d.texture, d.color.r, d.color.g, d.color.b);
            SDL_SetTextureAlphaMod(d.texture, d.color.a);
            SDL_SetTextureBlendMode(d.texture, d.blend);
        } else {
            SDL_SetRenderDrawColor(sdl, d.color.r, d.color.g, d.color.b, d.color.a);
            SDL_SetRenderDrawBlendMode(sdl, d.blend);
        }
        switch (d.kind) {
            case Kind::Clear: SDL_RenderClear(sdl); break;
            case Kind::Copy:
                if (d.rotated)
                    SDL_RenderCopyExF(sdl, d.texture, d.hasSource ? &d.source : nullptr, &d.target, d.angle, &d.center, d.flip);
                else
                    SDL_RenderCopyF(sdl, d.texture, d.hasSource ? &d.source : nullptr, &d.target);
                break;
            case Kind::Geometry:
                SDL_RenderGeometry(sdl, d.texture, d.vertices.data(), static_cast<int>(d.vertices.size()), d.indices.data(),
                                   static_cast<int>(d.indices.size()));
                break;
            case Kind::FillRect: SDL_RenderFillRectF(sdl, &d.target); break;
            case Kind::OutlineRect: SDL_RenderDrawRectF(sdl, &d.target); break;
            case Kind::Line: SDL_RenderDrawLineF(sdl, d.from.x, d.from.y, d.to.x, d.to.y); break;
        }
    }
}

// The draw calls of one frame, after the scene has settled.
std::vector<stage::RecordedDraw> recordSettledFrame(SceneRun& run) {
    run.frames(kSettleFrames);
    std::vector<stage::RecordedDraw> calls;
    run.renderer().context().recordTo(&calls);
    run.rt.frame(kDt);
    run.renderer().context().recordTo(nullptr);
    return calls;
}

void floorBench(benchmark::State& state, const std::string& scene) {
    SceneRun run(scene);
    if (!run.error.empty()) { state.SkipWithError(run.error.c_str()); return; }
    std::vector<stage::RecordedDraw> calls = recordSettledFrame(run);
    SDL_Renderer* sdl = run.renderer().backend().renderer();
    for (auto _ : state) {
        replay(sdl, calls);
        SDL_RenderPresent(sdl);
    }
    state.counters["drawCalls"] = static_cast<double>(calls.size());
}

// The floor's calls the way drawing made them before it knew opaque art: what a frame is
// held against (at most 0.8 of it).
void blendedBench(benchmark::State& state, const std::string& scene) {
    SceneRun run(scene, false);
    if (!run.error.empty()) { state.SkipWithError(run.error.c_str()); return; }
    std::vector<stage::RecordedDraw> calls = recordSettledFrame(run);
    for (stage::RecordedDraw& call : calls)
        if (call.texture && call.blend == SDL_BLENDMODE_NONE) call.blend = SDL_BLENDMODE_BLEND;
    if (calls.empty() || calls.front().kind != stage::RecordedDraw::Kind::Clear) {
        stage::RecordedDraw clear;
        clear.kind = stage::RecordedDraw::Kind::Clear;
        clear.color = {0, 0, 0, 255};
        clear.blend = SDL_BLENDMODE_NONE;
        calls.insert(calls.begin(), clear);
    }
    SDL_Renderer* sdl = run.renderer().backend().renderer();
    for (auto _ : state) {
        replay(sdl, calls);
        SDL_RenderPresent(sdl);
    }
    state.counters["drawCalls"] = static_cast<double>(calls.size());
}

void sceneLoadBench(benchmark::State& state, const std::string& scene) {
    double drawCalls = 0;
    for (auto _ : state) {
        SceneRun run("");
        if (!run.error.empty()) { state.SkipWithError(run.error.c_str()); return; }
        run.rt.scenes().requestLoad(scene);
        auto start = Clock::now();
        run.rt.frame(kDt);
        const double loadFrame = secondsSince(start);
        start = Clock::now();
        run.rt.frame(kDt);
        const double startFrame = secondsSince(start);
        if (const auto& e = run.rt.scenes().lastLoadError()) { state.SkipWithError(e->text().c_str()); return; }
        state.SetIterationTime(std::max(loadFrame, startFrame));
        drawCalls = run.renderer().lastFrame().drawCalls;
    }
    state.counters["drawCalls"] = drawCalls;
}

// Registers the benchmarks of every scene with a file, in project order.
const bool kRegistered = [] {
    const std::filesystem::path content = PLAYHOUSE_SOURCE_CONTENT_DIR;
    std::optional<stage::ContentError> err;
    auto project = stage::Project::load((content / "project.json").string(), err);
    if (!project) return false;
    for (const auto& entry : project->scenes) {
        const std::string name = entry.name;
        if (!std::filesystem::exists(content / "scenes" / (name + ".json"))) continue;
        benchmark::RegisterBenchmark(("Budget/Frame/" + name).c_str(), frameBench, name)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Budget/Floor/" + name).c_str(), floorBench, name)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Budget/Blended/" + name).c_str(), blendedBench, name)->Unit(benchmark::kMillisecond);
        // A fixed count: the manual time is a small part of each iteration's real time, so
        // running until it reaches the minimum time would take minutes per scene.
        benchmark::RegisterBenchmark(("Budget/Logic/" + name).c_str(), logicBench, name)
            ->UseManualTime()
            ->Iterations(kLogicFrames)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Budget/SceneLoad/" + name).c_str(), sceneLoadBench, name)
            ->UseManualTime()
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace

// One frame of the street in front of the house with 20 clouds and 10 cars on the move, on the
// program's own engine set-up, drawn headless at 1920 x 1080 (offscreen driver, software
// renderer): by day, and at night with the shade, the lamps, the lit windows and the stars;
// beside it, a frame of the lounge, the room the others are measured against.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "engine/setup.h"
#include "game/core/GameStatics.h"
#include "game/scenery/CarSpawnerScript.h"
#include "game/scenery/CloudAnimation.h"
#include "game/scenery/DayAndNightAnimation.h"

namespace {

constexpr float kDt = 0.02f;
constexpr std::size_t kClouds = 20, kCars = 10;

// The program's set-up, headless at 1920 x 1080, with `scene` loaded and one frame run; false
// (and the benchmark skipped) when it cannot.
bool openScene(benchmark::State& state, stage::Runtime& rt, const char* scene) {
    resetGameStatics();
    stage::EngineOptions options;
    options.screenSize = {1920, 1080};
    std::optional<stage::ContentError> error;
    std::string drawingError;
    if (!stage::setUpEngine(rt, options, error, &drawingError)) {
        state.SkipWithError(error->text().c_str());
        return false;
    }
    if (!drawingError.empty()) {
        state.SkipWithError(drawingError.c_str());
        return false;
    }
    if (auto e = rt.scenes().loadNow(scene)) {
        state.SkipWithError(e->text().c_str());
        return false;
    }
    rt.frame(kDt);
    return true;
}

void frontSideFrame(benchmark::State& state) {
    const bool night = state.range(0) != 0;
    stage::Runtime rt;
    if (!openScene(state, rt, "1-Front Side")) return;

    stage::Camera* camera = stage::Camera::main(rt);
    auto* sky = camera->object().getComponent<CloudAnimation>();
    auto* street = camera->object().getComponent<CarSpawnerScript>();
    // Once the waits the scene started are over, a copy every other frame until there are
    // enough, then no more; the cars slowed down so that none reaches the destination while
    // the benchmark runs.
    sky->minDelay = sky->maxDelay = street->minDelay = street->maxDelay = 0;
    street->speed = 0.5f;
    for (int guard = 0; guard < 2000 && (sky->clouds.size() < kClouds || street->car.size() < kCars); ++guard) {
        if (sky->clouds.size() >= kClouds) sky->cloudsToInstantiate.clear();
        if (street->car.size() >= kCars) street->carsToInstantiate.clear();
        rt.frame(kDt);
    }
    sky->cloudsToInstantiate.clear();
    street->carsToInstantiate.clear();
    if (night) {
        for (auto* o : {rt.scenes().find("Day And Night")})
            if (auto* cycle = o ? o->getComponent<DayAndNightAnimation>() : nullptr) cycle->EnableNightTime();
        for (int i = 0; i < 200; ++i) rt.frame(kDt);  // the fades and the first stars
    }
    if (sky->clouds.size() != kClouds || street->car.size() != kCars) {
        const std::string why = "made " + std::to_string(sky->clouds.size()) + " clouds and " + std::to_string(street->car.size()) + " cars";
        return state.SkipWithError(why.c_str());
    }

    for (auto _ : state) rt.frame(kDt);

    auto* r = rt.system<stage::Renderer>();
    state.counters["clouds"] = static_cast<double>(sky->clouds.size());
    state.counters["cars"] = static_cast<double>(street->car.size());
    state.counters["drawables"] = r->lastFrame().worldDrawables;
    state.counters["drawCalls"] = r->lastFrame().drawCalls;
}

} // namespace

// Arg 0: by day; 1: at night.
static void BM_FrontSideFrame(benchmark::State& state) { frontSideFrame(state); }
BENCHMARK(BM_FrontSideFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

static void BM_LoungeFrame(benchmark::State& state) {
    stage::Runtime rt;
    if (!openScene(state, rt, "4-Lounge")) return;
    for (auto _ : state) rt.frame(kDt);
    state.counters["drawCalls"] = rt.system<stage::Renderer>()->lastFrame().drawCalls;
}
BENCHMARK(BM_LoungeFrame)->Unit(benchmark::kMillisecond);

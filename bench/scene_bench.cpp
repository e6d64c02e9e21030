/*
 * Two timings of the engine without a renderer being installed: stepping a large live object tree,
 * and turning scene JSON into an installed scene. Both rest on one small behaviour, which the
 * first adds directly by type and the second names in its generated text. Setup stays outside the
 * timed loops.
 */
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/content/describe.h"
#include "engine/content/scene_loader.h"
#include "engine/runtime.h"

namespace {

struct Ticker : stage::Behaviour {
    float speed = 10;
    // Turns by speed times the frame's delta, about 0.17 per 1/60 s frame at the default speed, so
    // every update writes a transform.
    void onUpdate() override { transform().setLocalRotation(transform().localRotation() + speed * runtime().clock.deltaTime); }
    template <class B> static void describe(B& b) { b.field("speed", &Ticker::speed); }
};

} // namespace

STAGE_REGISTER(Ticker)

// One frame of 10,000 objects (100 roots of 99 children) of which 1,000 carry a behaviour.
static void BM_Frame10kObjects1kBehaviours(benchmark::State& state) {
    stage::Runtime rt;
    int made = 0;
    for (int r = 0; r < 100; ++r) {
        auto* root = rt.scenes().createObject("Root" + std::to_string(r));
        ++made;
        for (int c = 0; c < 99; ++c, ++made) {
            auto* o = rt.scenes().createObject("Child", &root->transform());
            if (made % 10 == 0) o->addComponent<Ticker>();
        }
    }
    // Run once untimed, so that first-frame work is kept out of the measurement.
    rt.frame(1.f / 60);
    for (auto _ : state) rt.frame(1.f / 60);
    state.counters["objects"] = made;
}
BENCHMARK(BM_Frame10kObjects1kBehaviours)->Unit(benchmark::kMicrosecond);

// Loading (parse, build, resolve references, go live) a scene file of 2,000 objects.
static void BM_LoadScene2kObjects(benchmark::State& state) {
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < 400; ++i) {
        nlohmann::json children = nlohmann::json::array();
        // The extra braces round the component make a one-element array holding an object.
        for (int c = 0; c < 4; ++c)
            children.push_back({{"name", "Part"}, {"position", {c * 0.1, 0}}, {"components", {{{"type", "Ticker"}, {"speed", c}}}}});
        objects.push_back({{"id", "o" + std::to_string(i)}, {"name", "Item " + std::to_string(i)},
                           {"position", {i * 0.01, 1.0}}, {"children", children}});
    }
    // Serialised once here, so the loop times parsing but not dumping.
    std::string text = nlohmann::json{{"objects", objects}}.dump();
    stage::Runtime rt;
    for (auto _ : state) {
        std::optional<stage::ContentError> err;
        auto scene = stage::SceneLoader(rt).loadText(text, "bench.json", "Bench", err);
        if (!scene) { state.SkipWithError("load failed"); break; }
        rt.scenes().install(std::move(scene));
    }
    // 400 items with 4 children each: 400 x 5. Update it by hand if either loop changes.
    state.counters["objects"] = 2000;
}
BENCHMARK(BM_LoadScene2kObjects)->Unit(benchmark::kMillisecond);

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/install.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime.h"
#include "engine/scene/scene.h"

namespace {

// `count` colliders on a grid one world unit apart (100 columns for 10,000, 20 for a room-sized
// 300): boxes of 0.6 x 0.6 and circles of radius 0.3 in a checkerboard, every tenth one a
// trigger, every seventh on the ignore-raycast layer; plus one box that the benchmarks move.
struct Grid {
    stage::Runtime rt;
    stage::PhysicsWorld* world = nullptr;
    stage::SceneObject* mover = nullptr;
    int columns = 0, rows = 0;

    explicit Grid(int count) {
        stage::installPhysics(rt);
        world = rt.system<stage::PhysicsWorld>();
        columns = count >= 10000 ? 100 : 20;
        rows = (count + columns - 1) / columns;
        for (int i = 0; i < count; ++i) {
            auto* o = rt.scenes().createObject("C" + std::to_string(i));
            o->transform().setPosition({static_cast<float>(i % columns), static_cast<float>(i / columns), 0});
            stage::Collider2D* c;
            if ((i + i / columns) % 2 == 0) {
                auto* b = o->addComponent<stage::BoxCollider2D>();
                b->setSize({0.6f, 0.6f});
                c = b;
            } else {
                auto* ball = o->addComponent<stage::CircleCollider2D>();
                ball->setRadius(0.3f);
                c = ball;
            }
            c->setTrigger(i % 10 == 0);
            if (i % 7 == 0) o->setLayerByName("Ignore Raycast");
        }
        mover = rt.scenes().createObject("Mover");
        mover->addComponent<stage::BoxCollider2D>();
        rt.frame(0.02f);  // the first step pairs everything once
    }
    // A point of the grid that walks around it with i.
    stage::Vec2 point(int i) const {
        return {static_cast<float>(i * 37 % columns) + 0.2f, static_cast<float>(i * 53 % rows) + 0.1f};
    }
};

Grid& grid(int count) {
    static std::map<int, std::unique_ptr<Grid>> grids;
    auto& g = grids[count];
    if (!g) g = std::make_unique<Grid>(count);
    return *g;
}

// Circle queries of radius range(1) / 10 among range(0) colliders. With range(2) == 0 the
// query does not sync first (autoSyncTransforms off): the cost of the query alone.
void BM_OverlapCircle(benchmark::State& state) {
    Grid& g = grid(static_cast<int>(state.range(0)));
    const float radius = static_cast<float>(state.range(1)) / 10.f;
    g.world->autoSyncTransforms = state.range(2) != 0;
    std::vector<stage::Collider2D*> out;
    int i = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        g.world->overlapCircleAll(out, g.point(i++), radius);
        found += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    g.world->autoSyncTransforms = true;
    state.counters["hits"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OverlapCircle)
    ->ArgNames({"colliders", "radius_x10", "sync"})
    ->Args({10000, 1, 1})
    ->Args({10000, 20, 1})
    ->Args({10000, 1, 0})
    ->Args({10000, 20, 0})
    ->Args({300, 1, 1});

// All hits of a ray down a column of the grid among range(0) colliders: unlimited length
// (range(1) == 0, every collider of the column) or range(1) world units. range(2) as above.
void BM_RaycastAll(benchmark::State& state) {
    Grid& g = grid(static_cast<int>(state.range(0)));
    const float length = state.range(1) == 0 ? stage::kUnlimitedDistance : static_cast<float>(state.range(1));
    g.world->autoSyncTransforms = state.range(2) != 0;
    std::vector<stage::RaycastHit2D> out;
    int i = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        stage::Vec2 from{static_cast<float>(i++ * 37 % g.columns), static_cast<float>(g.rows) - 0.5f};
        g.world->raycastAll(out, from, {0, -1}, length);
        found += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    g.world->autoSyncTransforms = true;
    state.counters["hits"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastAll)
    ->ArgNames({"colliders", "length", "sync"})
    ->Args({10000, 0, 1})
    ->Args({10000, 3, 1})
    ->Args({10000, 0, 0})
    ->Args({10000, 3, 0})
    ->Args({300, 0, 1});

// A finger query right after one object moved (the drag case): the sync pushes the moved
// collider to its body first.
void BM_OverlapCircleAfterMove(benchmark::State& state) {
    Grid& g = grid(static_cast<int>(state.range(0)));
    std::vector<stage::Collider2D*> out;
    int i = 0;
    for (auto _ : state) {
        g.mover->transform().setPosition({static_cast<float>(i % g.columns) + 0.5f, g.rows * 0.5f, 0});
        g.world->overlapCircleAll(out, g.point(i++), 0.1f);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_OverlapCircleAfterMove)->ArgName("colliders")->Arg(10000)->Arg(300);

// One fixed physics step with one collider dragged across the grid: contacts of the mover with
// its static neighbours (pairs of unmoved colliders are kept without a test).
void BM_PhysicsStep(benchmark::State& state) {
    Grid& g = grid(static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        g.mover->transform().setPosition({static_cast<float>(i++ % (10 * g.columns)) * 0.1f, g.rows * 0.5f, 0});
        g.world->step();
    }
}
BENCHMARK(BM_PhysicsStep)->ArgName("colliders")->Arg(10000)->Arg(300);

} // namespace

namespace {

// Unloading a scene of range(0) objects with box colliders, each in contact with one long
// floor: the old scene goes (every collider leaves the world) and the next frame delivers
// the ends of every pair. Should grow linearly (see the complexity fit).
void BM_UnloadColliders(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto rt = std::make_unique<stage::Runtime>();
        stage::installPhysics(*rt);
        auto* floor = rt->scenes().createObject("Floor");
        floor->addComponent<stage::BoxCollider2D>()->setSize({1.1f * static_cast<float>(count) + 2, 1});
        for (int i = 0; i < count; ++i) {
            auto* o = rt->scenes().createObject("C");
            o->transform().setPosition({1.1f * static_cast<float>(i) - 0.55f * static_cast<float>(count), 0.5f, 0});
            o->addComponent<stage::BoxCollider2D>();
        }
        rt->frame(0.02f);
        state.ResumeTiming();
        rt->scenes().install(std::make_unique<stage::Scene>("Empty"));
        rt->frame(0.02f);
        state.PauseTiming();
        rt.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_UnloadColliders)
    ->ArgName("colliders")
    ->RangeMultiplier(2)
    ->Range(10000, 80000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

} // namespace

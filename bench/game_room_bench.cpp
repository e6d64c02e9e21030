// Big rooms: what must stay flat as a room fills up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "bench/bench_room.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/setup.h"
#include "game/core/ItemMover.h"
#include "game/core/SortOrderScript.h"
#include "game/interactables/Interactable.h"
#include "game/interactables/SortOrderManager.h"

namespace {

using Clock = std::chrono::steady_clock;

// `count` items standing side by side on one long floor (each touches the floor and nothing
// else), each a 1 x 1 box collider, a sprite with two child sprites, a SortOrderScript and an
// Interactable (grounded or not) listed for the scene-wide sort; a tenth of them share a
// height, as items along one shelf do, the others differ by a little. Nothing has started yet.
struct GroundedRoom {
    static constexpr float kSpacing = 1.1f;
    static float firstX(int count) { return -0.5f * kSpacing * static_cast<float>(count); }
    stage::Runtime rt;
    int count_;
    ItemMover* mover = nullptr;
    stage::SceneObject* moving = nullptr;

    GroundedRoom(int count, bool grounded) : count_(count) {
        // The program's own set-up, headless: the drawing subsystem's end-of-logic queue
        // serves the scene-wide sort as in the game.
        std::optional<stage::ContentError> err;
        stage::setUpEngine(rt, stage::EngineOptions{}, err);
        auto sprite = bench_room::boxSprite();
        bench_room::addMainCamera(rt);
        mover = rt.scenes().createObject("Mover")->addComponent<ItemMover>();
        bench_room::addFloor(rt, {kSpacing * static_cast<float>(count) + 10, 1});
        auto* sorter = rt.scenes().createObject("SortOrderManager")->addComponent<SortOrderManager>();
        for (int i = 0; i < count; ++i) {
            auto* o = rt.scenes().createObject("Item " + std::to_string(i));
            const float y = i % 10 == 0 ? -3.5f : -3.8f + 0.0003f * static_cast<float>(i % 997);
            o->transform().setPosition({firstX(count) + kSpacing * static_cast<float>(i), y, 0});
            auto* r = o->addComponent<stage::SpriteRenderer>();
            r->sprite = sprite;
            for (int c = 0; c < 2; ++c) {
                auto* part = rt.scenes().createObject("Part", &o->transform());
                part->addComponent<stage::SpriteRenderer>()->sortingOrder = c + 1;
            }
            o->addComponent<stage::BoxCollider2D>();
            o->addComponent<SortOrderScript>();
            o->addComponent<Interactable>()->isOnGround = grounded;
            sorter->arrayOfInteractableObjects.emplace_back(o);
        }
        moving = rt.scenes().createObject("Moving");
        moving->addComponent<stage::BoxCollider2D>();
    }
};

// The first frame of a room of range(0) grounded items: every item's start takes its world
// depth and asks for the scene-wide sort; the first physics step pairs every item with the
// floor; the frame is drawn (headless). One room per iteration, built outside the timing.
void BM_FirstFrameOfRoom(benchmark::State& state) {
    for (auto _ : state) {
        GroundedRoom room(static_cast<int>(state.range(0)), true);
        const auto start = Clock::now();
        room.rt.frame(0.02f);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_FirstFrameOfRoom)
    ->ArgName("items")
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The pick of a touch begin among range(0) colliders, right after one other collider moved
// (an item falling or being carried): the query's sync and the rank rule.
void BM_PickAmongColliders(benchmark::State& state) {
    GroundedRoom room(static_cast<int>(state.range(0)), false);
    room.rt.frame(0.02f);
    int i = 0;
    stage::SceneObject* picked = nullptr;
    for (auto _ : state) {
        room.moving->transform().setPosition({static_cast<float>(i++ % 50), 3, 0});
        picked = room.mover->FindPickTarget({GroundedRoom::firstX(room.count_) + 0.02f, -3.5f});
        benchmark::DoNotOptimize(picked);
    }
    if (!picked) state.SkipWithError("nothing picked");
}
BENCHMARK(BM_PickAmongColliders)->ArgName("colliders")->Arg(300)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

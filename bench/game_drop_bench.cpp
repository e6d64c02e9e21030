#include <benchmark/benchmark.h>

#include <algorithm>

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
#include "engine/tween/tween.h"
#include "game/interactables/Interactable.h"
#include "game/interactables/PlacingObjectData.h"
#include "game/interactables/SortOrderManager.h"

namespace {

// A room of `count` grounded items (a 1 x 1 box collider, a sprite and two child sprites
// each) in rows of 25 (or more, for more than 500 items, so that the floor under the cup is
// as crowded as with 500) along the floor, all listed for the scene-wide sort, a table with
// four points, and one cup that is dropped again and again.
struct DropRoom {
    stage::Runtime rt;
    stage::SceneObject* cup = nullptr;
    Interactable* cupItem = nullptr;
    SortOrderManager* sorter = nullptr;

    explicit DropRoom(int count = 500) {
        // The program's own set-up, headless: the drawing subsystem's end-of-logic queue
        // serves the scene-wide sort as in the game.
        std::optional<stage::ContentError> err;
        stage::setUpEngine(rt, stage::EngineOptions{}, err);
        auto sprite = bench_room::boxSprite();

        bench_room::addMainCamera(rt);
        const int columns = std::max(25, count / 20);
        bench_room::addFloor(rt, {static_cast<float>(columns) + 5, 1});

        auto* table = rt.scenes().createObject("Table");
        table->transform().setPosition({0, 1, 0});
        table->addComponent<stage::BoxCollider2D>()->setSize({4, 1});
        auto* area = table->addComponent<PlacingObjectData>();
        for (int k = 0; k < 4; ++k) {
            auto* point = rt.scenes().createObject("Point " + std::to_string(k), &table->transform());
            point->transform().setLocalPosition({-1.5f + k, 0.2f, 0});
            area->arrayOfPoints.emplace_back(point);
        }

        sorter = rt.scenes().createObject("SortOrderManager")->addComponent<SortOrderManager>();
        for (int i = 0; i < count; ++i) {
            auto* o = rt.scenes().createObject("Item " + std::to_string(i));
            o->transform().setPosition(
                {static_cast<float>(i % columns - columns / 2), -3.8f + 0.01f * static_cast<float>(i / columns), 0});
            auto* r = o->addComponent<stage::SpriteRenderer>();
            r->sprite = sprite;
            for (int c = 0; c < 2; ++c) {
                auto* part = rt.scenes().createObject("Part", &o->transform());
                part->addComponent<stage::SpriteRenderer>()->sortingOrder = c + 1;
            }
            o->addComponent<stage::BoxCollider2D>();
            o->addComponent<Interactable>()->isOnGround = true;
            sorter->arrayOfInteractableObjects.emplace_back(o);
        }

        cup = rt.scenes().createObject("Cup");
        cup->transform().setPosition({0, 4, 0});
        cup->addComponent<stage::SpriteRenderer>()->sprite = sprite;
        cup->addComponent<stage::BoxCollider2D>();
        cupItem = cup->addComponent<Interactable>();
        cupItem->arrayOfAreasToCollideWith.emplace_back(table->getComponent<stage::Collider2D>());
        sorter->arrayOfInteractableObjects.emplace_back(cup);
        rt.frame(0.02f);  // starts: every item takes its world depth
    }

    // As the item mover leaves an item before its drop: no parent, no tweens, held at `at`.
    // Not timed: a zero-length frame sweeps the ended tweens of the last drop.
    void hold(benchmark::State& state, stage::Vec3 at) {
        state.PauseTiming();
        stage::pauseTweens(*cup);
        rt.frame(0);
        cup->transform().setParent(nullptr, true);
        cup->transform().setPosition(at);
        state.ResumeTiming();
    }
};

// Released over the floor: the world rule, then the scene-wide sort of range(0) + 1 grounded
// items.
void BM_DropOnGround(benchmark::State& state) {
    DropRoom room(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        room.hold(state, {0.5f, -3.75f, 0});
        room.cupItem->InteractedWith();
        // The sort the drop asked for, as the frame's end runs it.
        if (room.sorter->sortPending()) room.sorter->SortItemsNow();
    }
    state.SetLabel("probe, world rule, SortItems");
}
BENCHMARK(BM_DropOnGround)->ArgName("grounded")->Arg(500)->Arg(3000)->Unit(benchmark::kMicrosecond);

// Released over the floor at two heights by turns, a tenth of the floor's depth apart: each
// drop moves the cup past a few rows of items, whose tie orders and drawing orders change.
void BM_DropOnGroundElsewhere(benchmark::State& state) {
    DropRoom room(static_cast<int>(state.range(0)));
    bool nearer = false;
    for (auto _ : state) {
        nearer = !nearer;
        room.hold(state, {0.5f, nearer ? -3.75f : -3.73f, 0});
        room.cupItem->InteractedWith();
        if (room.sorter->sortPending()) room.sorter->SortItemsNow();
    }
    state.counters["freshSorts"] = static_cast<double>(room.sorter->freshSorts());
    state.SetLabel("probe, world rule, SortItems, cup moved");
}
BENCHMARK(BM_DropOnGroundElsewhere)->ArgName("grounded")->Arg(3000)->Unit(benchmark::kMicrosecond);

// Released over the table: the probe finds the area, the nearest free point is chosen and the
// 0.25 s flight is started.
void BM_DropOntoPointAmong500(benchmark::State& state) {
    DropRoom room;
    for (auto _ : state) {
        room.hold(state, {0.4f, 1.1f, 0});
        room.cupItem->InteractedWith();
    }
    state.SetLabel("probe, point search, flight start");
}
BENCHMARK(BM_DropOntoPointAmong500)->Unit(benchmark::kMicrosecond);

// Released in mid-air: the probe, the downward ray over the room and the start of the fall.
void BM_DropInMidAirAmong500(benchmark::State& state) {
    DropRoom room;
    for (auto _ : state) {
        room.hold(state, {3.3f, 3, 0});
        room.cupItem->InteractedWith();
    }
    state.SetLabel("probe, downward ray, fall start");
}
BENCHMARK(BM_DropInMidAirAmong500)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {
// The scene-wide sort alone over range(0) + 1 grounded items, nothing changed since the sort
// before: the look at every item and sprite that finds nothing to do.
void BM_SceneSortAlone(benchmark::State& state) {
    DropRoom room(static_cast<int>(state.range(0)));
    for (auto _ : state) room.sorter->SortItemsNow();
}
BENCHMARK(BM_SceneSortAlone)->ArgName("grounded")->Arg(3000)->Unit(benchmark::kMicrosecond);
} // namespace

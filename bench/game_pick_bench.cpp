#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_room.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/install.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "game/core/ItemMover.h"
#include "game/core/SortOrderScript.h"
#include "game/interactables/Interactable.h"

namespace {

// A room of 500 pickable items, each a 1 x 1 box collider with a sprite and two child
// sprites (the rank walks the whole hierarchy). `stacked` of them overlap the finger at the
// origin; the rest are spread over a 25 x 10 world-unit room.
struct PickRoom {
    stage::Runtime rt;
    ItemMover* mover = nullptr;

    explicit PickRoom(int stacked) {
        stage::installPhysics(rt);
        auto sprite = bench_room::boxSprite();
        bench_room::addMainCamera(rt);
        mover = rt.scenes().createObject("Mover")->addComponent<ItemMover>();
        for (int i = 0; i < 500; ++i) {
            auto* o = rt.scenes().createObject("Item " + std::to_string(i));
            const bool onFinger = i < stacked;
            o->transform().setPosition(onFinger ? stage::Vec3(0.01f * (i % 7), 0, 0)
                                                : stage::Vec3(-12.f + (i % 25), -5.f + (i / 25) % 10 + 0.5f, 0));
            auto* r = o->addComponent<stage::SpriteRenderer>();
            r->sprite = sprite;
            r->sortingOrder = (i * 37) % 200;
            for (int c = 0; c < 2; ++c) {
                auto* part = rt.scenes().createObject("Part", &o->transform());
                auto* pr = part->addComponent<stage::SpriteRenderer>();
                pr->sprite = sprite;
                pr->sortingOrder = r->sortingOrder + c;
            }
            o->addComponent<stage::BoxCollider2D>();
            o->addComponent<SortOrderScript>();
            o->addComponent<Interactable>();
        }
        rt.frame(0.02f);
    }
};

} // namespace

// The pick of a touch begin (overlap query within 0.1 units and the rank rule) among 500
// items, with `range(0)` of them under the finger.
static void BM_PickAmong500Items(benchmark::State& state) {
    PickRoom room(static_cast<int>(state.range(0)));
    stage::SceneObject* picked = nullptr;
    for (auto _ : state) {
        picked = room.mover->FindPickTarget({0.02f, 0.0f});
        benchmark::DoNotOptimize(picked);
    }
    if (state.range(0) > 0 && !picked) state.SkipWithError("nothing picked");
    state.counters["under_finger"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_PickAmong500Items)->Arg(1)->Arg(20)->Arg(500)->Unit(benchmark::kMicrosecond);

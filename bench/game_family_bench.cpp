#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "bench/bench_room.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/setup.h"
#include "engine/tween/tween.h"
#include "game/characters/CharacterBarController.h"
#include "game/characters/CharacterManager.h"
#include "game/core/GameStatics.h"
#include "game/interactables/SortOrderManager.h"

namespace {

// 50 characters of 12 sprites each standing on a floor 10 units wide (so that about ten of
// them stand within the 2-unit neighbour query of any one), all listed for the scene-wide
// sort, and one more character that is dropped among them again and again.
struct FamilyCrowd {
    stage::Runtime rt;
    stage::SceneObject* dropped = nullptr;
    CharacterManager* character = nullptr;

    static stage::SceneObject* person(stage::Runtime& rt, const std::string& name, stage::Vec3 at,
                                      const std::shared_ptr<stage::Sprite>& sprite, SortOrderManager& sorter) {
        auto* o = rt.scenes().createObject(name);
        o->tag = "Character";
        o->transform().setPosition(at);
        for (int part = 0; part < 12; ++part) {
            auto* p = rt.scenes().createObject("Part", &o->transform());
            auto* r = p->addComponent<stage::SpriteRenderer>();
            r->sprite = sprite;
            r->sortingOrder = part;
        }
        o->addComponent<stage::BoxCollider2D>()->setSize({1, 3});
        o->addComponent<CharacterManager>();
        sorter.arrayOfInteractableObjects.emplace_back(o);
        return o;
    }

    FamilyCrowd() {
        resetGameStatics();
        std::optional<stage::ContentError> error;
        stage::EngineOptions options;
        options.headless = true;
        stage::setUpEngine(rt, options, error);
        auto sprite = bench_room::boxSprite();
        bench_room::addMainCamera(rt);
        bench_room::addFloor(rt, {30, 2})->getComponent<stage::BoxCollider2D>()->setTrigger(true);
        auto* sorter = rt.scenes().createObject("SortOrderManager")->addComponent<SortOrderManager>();
        for (int i = 0; i < 50; ++i)
            person(rt, "Person " + std::to_string(i), {-5.f + 0.2f * i, -3.6f - 0.01f * (i % 7), 0}, sprite, *sorter);
        dropped = person(rt, "Dropped", {0, 2, 0}, sprite, *sorter);
        character = dropped->getComponent<CharacterManager>();
        rt.frame(0.02f);
    }
};

// Let go right beside another character on the floor: the probe, the neighbour query of
// 2 world units on "InteractableObject", the character's world rule and the scene-wide sort
// of 51 grounded characters.
void BM_CharacterDropAmong50(benchmark::State& state) {
    FamilyCrowd crowd;
    for (auto _ : state) {
        state.PauseTiming();
        stage::pauseTweens(*crowd.dropped);
        crowd.dropped->transform().setPosition({0.03f, -3.6f, 0});
        state.ResumeTiming();
        crowd.character->InteractedWith();
    }
    state.SetLabel("probe, neighbours, world rule, SortItems over 51");
}
BENCHMARK(BM_CharacterDropAmong50)->Unit(benchmark::kMicrosecond);

// The depth rule alone among the same crowd.
void BM_CharacterNeighbourRuleAmong50(benchmark::State& state) {
    FamilyCrowd crowd;
    crowd.dropped->transform().setPosition({0.03f, -3.6f, 0});
    crowd.character->isOnGround = false;  // no scene-wide sort: the rule by itself
    for (auto _ : state) crowd.character->ChangeMySortingOrderAccordingToWorld();
}
BENCHMARK(BM_CharacterNeighbourRuleAmong50)->Unit(benchmark::kMicrosecond);

// The lounge with the program's own set-up (headless, drawing in software), the bar open.
struct OpenBar {
    stage::Runtime rt;
    stage::Input* input = nullptr;
    stage::Camera* camera = nullptr;
    bool ready = false;

    OpenBar() {
        resetGameStatics();
        std::optional<stage::ContentError> error;
        stage::EngineOptions options;
        options.headless = true;
        if (!stage::setUpEngine(rt, options, error)) return;
        if (rt.scenes().loadNow("4-Lounge")) return;
        input = rt.system<stage::Input>();
        for (int i = 0; i < 60; ++i) rt.frame(1.f / 60);
        CharacterBarController::instance->OpenPanel();
        for (int i = 0; i < 60; ++i) rt.frame(1.f / 60);
        camera = stage::Camera::main(rt);
        ready = CharacterBarController::instance->isCharacterPanelOpen;
    }
    stage::Vec2 screen(float x, float y) const { return camera->worldToScreenPoint({x, y, 0}); }
};

// One whole frame (input, logic, physics, drawing) of the lounge with the bar open while a
// finger scrolls it to and fro.
void BM_OpenBarScrollingFrame(benchmark::State& state) {
    OpenBar lounge;
    if (!lounge.ready) {
        state.SkipWithError("the lounge did not load or its bar did not open");
        return;
    }
    const float y = CharacterBarController::instance->transform().position().y;
    const float x0 = lounge.camera->transform().position().x + 8.5f;  // an empty part of the bar
    lounge.input->injectTouchDown(lounge.screen(x0, y));
    lounge.rt.frame(1.f / 60);
    int step = 0;
    for (auto _ : state) {
        // To the right and back again over a second.
        const int phase = step++ % 60;
        const float dx = 0.1f * static_cast<float>(phase < 30 ? phase : 60 - phase);
        lounge.input->injectTouchMove(lounge.screen(x0 + dx, y));
        lounge.rt.frame(1.f / 60);
    }
    state.SetLabel("4-Lounge, bar open, scrolling");
}
BENCHMARK(BM_OpenBarScrollingFrame)->Unit(benchmark::kMillisecond);

// The same frame with the bar open and nobody touching, for comparison.
void BM_OpenBarIdleFrame(benchmark::State& state) {
    OpenBar lounge;
    if (!lounge.ready) {
        state.SkipWithError("the lounge did not load or its bar did not open");
        return;
    }
    for (auto _ : state) lounge.rt.frame(1.f / 60);
    state.SetLabel("4-Lounge, bar open, idle");
}
BENCHMARK(BM_OpenBarIdleFrame)->Unit(benchmark::kMillisecond);

} // namespace

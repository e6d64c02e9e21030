// A tap on each kind of tap activity among 300 tappable objects, and a frame of a room with
// every switch on.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/scene_loader.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "engine/setup.h"
#include "game/activities/SwitcherObject.h"
#include "game/core/GameStatics.h"
#include "game/core/ItemMover.h"
#include "game/interactables/IsGlassCheck.h"
#include "game/scenery/CameraController.h"

namespace {

using nlohmann::json;

constexpr int kKinds = 10;
constexpr int kEach = 30;  // 10 kinds x 30 = 300 tappable objects
constexpr float kSpacing = 5;  // world units between neighbours, wider than the largest tap area

const std::array<const char*, kKinds> kKindNames = {
    "StateChangerObject", "SwitcherObject", "LockerObject",        "SingleAnimationScript", "ClockScript",
    "JuiceHandler",       "PlayDrumSoundScript", "Stop_wheel",     "DoorScript",            "BallMiniGame"};

json refTo(const std::string& id) { return {{"ref", id}}; }

// Tappable object `index` of kind `kind` at `at`, from the game's own prefabs where the game
// has one; with the objects it needs beside it.
void addTappable(json& objects, int kind, int index, json at) {
    const std::string id = "k" + std::to_string(kind) + "_" + std::to_string(index);
    auto prefab = [&](const char* file, json overrides = json::object()) {
        json o{{"id", id}, {"name", id}, {"prefab", file}, {"position", at}};
        if (!overrides.empty()) o["overrides"] = overrides;
        objects.push_back(o);
    };
    switch (kind) {
    case 0: prefab("prefabs/activities/picture_frame.json"); break;
    case 1: prefab("prefabs/activities/floor_lamp.json"); break;
    case 2: prefab("prefabs/activities/wall_cupboard.json"); break;
    case 3: prefab("prefabs/bedroom/toy_car.json"); break;
    case 4: prefab("prefabs/activities/wall_clock.json"); break;
    case 5: {
        const std::string mat = id + "_mat";
        prefab("prefabs/activities/juice_box.json",
               {{"", {{"JuiceHandler", {{"juices", {refTo(id)}}, {"placingObjectOfGlass", refTo(mat)}}}}}});
        json spot{{"id", mat + "_spot"}, {"name", "Spot"},
                  {"children", {{{"id", mat + "_glass"}, {"prefab", "prefabs/activities/glass.json"}, {"name", "glass"}}}}};
        objects.push_back({{"id", mat}, {"name", "Glass Mat"}, {"position", {at[0].get<float>() + 1, at[1]}},
                           {"components", {{{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {0.9, 0.6}}},
                                           {{"type", "PlacingObjectData"}, {"isManualMode", true}, {"arrayOfPoints", {refTo(mat + "_spot")}}}}},
                           {"children", {spot}}});
        break;
    }
    case 6: prefab("prefabs/activities/instrument.json", {{"", {{"PlayDrumSoundScript", {{"isForHiddenGame", false}}}}}}); break;
    case 7:
        objects.push_back({{"id", id}, {"name", id}, {"position", at},
                           {"components", {{{"type", "SpriteRenderer"}, {"sprite", "art/activities/clock_pin.svg"}},
                                           {{"type", "BoxCollider2D"}, {"size", {1, 1}}},
                                           {{"type", "SortOrderScript"}},
                                           {{"type", "Stop_wheel"}}}}});
        break;
    case 8: prefab("prefabs/activities/hall_door.json"); break;
    case 9:
        objects.push_back({{"id", id}, {"name", id}, {"position", at},
                           {"components", {{{"type", "SpriteRenderer"}, {"sprite", "art/lounge/ball.svg"}},
                                           {{"type", "CircleCollider2D"}, {"radius", 0.4}},
                                           {{"type", "SortOrderScript"}},
                                           {{"type", "BallMiniGame"}, {"ballSound", "sounds/bounce.wav"}}}}});
        break;
    }
}

// The room: the camera, the sound manager, the item mover, one wheel for the stoppers, and
// 30 tappable objects of each kind, a row per kind.
std::string roomText() {
    json objects = json::array();
    objects.push_back({{"name", "Main Camera"}, {"tag", "MainCamera"}, {"position", {0, 0, -10}},
                       {"components", {{{"type", "Camera"}, {"orthographicSize", 5.4}}}}});
    objects.push_back({{"name", "GameManager"}, {"components", {{{"type", "GameManager"}}}}});
    objects.push_back({{"name", "SoundManager"},
                       {"components", {{{"id", "effects"}, {"type", "AudioSource"}, {"playOnAwake", false}},
                                       {{"id", "loops"}, {"type", "AudioSource"}, {"loop", true}, {"playOnAwake", false}},
                                       {{"type", "SoundManager"}, {"effectSource", refTo("effects")}, {"loopSource", refTo("loops")},
                                        {"buttonClick", "sounds/click.wav"}}}}});
    objects.push_back({{"name", "ItemMover"}, {"components", {{{"type", "ItemMover"}}}}});
    objects.push_back({{"name", "Wheel"}, {"position", {-20, 20}},
                       {"components", {{{"type", "Rigidbody2D"}}, {{"type", "wheel_rotator"}, {"speed", -100}}}}});
    for (int kind = 0; kind < kKinds; ++kind)
        for (int i = 0; i < kEach; ++i) addTappable(objects, kind, i, {i * kSpacing, kind * 2 * kSpacing});
    return json{{"objects", objects}}.dump();
}

struct TapRoom {
    stage::Runtime rt;
    ItemMover* mover = nullptr;
    stage::Camera* camera = nullptr;
    // The tap areas of each kind's objects.
    std::array<std::vector<stage::Collider2D*>, kKinds> areas;
    std::vector<IsGlassCheck*> glasses;
    std::string error;

    TapRoom() {
        resetGameStatics();
        std::optional<stage::ContentError> failure;
        stage::EngineOptions options;
        if (!stage::setUpEngine(rt, options, failure)) { error = failure->text(); return; }
        auto scene = stage::SceneLoader(rt).loadText(roomText(), "taps.json", "Taps", failure);
        if (!scene) { error = failure->text(); return; }
        rt.scenes().install(std::move(scene));
        rt.frame(1.f / 60);
        mover = ItemMover::instance.get();
        camera = stage::Camera::main(rt);
        for (int kind = 0; kind < kKinds; ++kind)
            for (int i = 0; i < kEach; ++i) {
                stage::SceneObject* o = rt.scenes().find("k" + std::to_string(kind) + "_" + std::to_string(i));
                auto* collider = o ? o->getComponent<stage::Collider2D>() : nullptr;
                // A locker stands first under a plain parent, beside the shelves it frees.
                if (!collider && o && o->transform().childCount() > 0)
                    collider = o->transform().child(0)->object().getComponent<stage::Collider2D>();
                if (!collider) { error = "no tap area for kind " + std::to_string(kind); return; }
                areas[kind].push_back(collider);
            }
        std::vector<stage::SceneObject*> all;
        rt.scenes().collectAll(all);
        for (stage::SceneObject* o : all)
            if (auto* glass = o->getComponent<IsGlassCheck>()) glasses.push_back(glass);
    }
    // The screen point (pixels) at the middle of a tap area as it is now (a door's moves
    // when it opens).
    stage::Vec2 tapPoint(int kind, int index) const {
        const stage::Vec3 middle = areas[kind][index]->bounds().center;
        return camera->worldToScreenPoint({middle.x, middle.y, 0});
    }
};

// The touch begin and end of a tap (the pick within 0.1 units among the 300, the first tap
// activity's StartActivity, then StopActivity of a remembered one) on the objects of one
// kind in turn. Between taps, out of the timing, three frames of 0.05 s run the release step
// and the shows on, so that each object is tapped again 4.5 s later, its show over (a pour
// from empty takes 3.3 s); a full glass is marked empty again so that every juice tap
// pours (from a full liquid: one step).
void BM_TapAmong300(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    TapRoom room;
    if (!room.error.empty()) {
        state.SkipWithError(room.error.c_str());
        return;
    }
    int next = 0;
    long answered = 0, taps = 0;
    stage::Vec2 at = room.tapPoint(kind, next);
    for (auto _ : state) {
        room.mover->OnTouchBegin({at.x, at.y, 0});
        answered += CameraController::stop ? 1 : 0;
        room.mover->OnTouchEnded();
        ++taps;
        state.PauseTiming();
        for (int i = 0; i < 3; ++i) room.rt.frame(0.05f);
        CameraController::stop = false;
        next = (next + 1) % kEach;
        at = room.tapPoint(kind, next);
        for (IsGlassCheck* glass : room.glasses) glass->isCheckGlass = false;
        state.ResumeTiming();
    }
    state.counters["answered"] = taps ? static_cast<double>(answered) / static_cast<double>(taps) : 0;
    state.SetLabel(kKindNames[kind]);
    if (answered < taps) state.SkipWithError("a tap found nothing to start");
}
// A fixed count of taps (20 on each object): the frames between taps are not timed, and
// would make an open-ended run take minutes.
BENCHMARK(BM_TapAmong300)->DenseRange(0, kKinds - 1)->Iterations(600)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// One whole frame (input, logic, physics, particles, drawing) of a room at 1920 x 1080, with
// every switch on or off.
void BM_RoomFrameSwitches(benchmark::State& state, const char* room, bool on) {
    resetGameStatics();
    stage::Runtime rt;
    std::optional<stage::ContentError> failure;
    stage::EngineOptions options;
    options.screenSize = {1920, 1080};
    if (!stage::setUpEngine(rt, options, failure) || rt.scenes().loadNow(room)) {
        state.SkipWithError("the room did not load");
        return;
    }
    for (int i = 0; i < 30; ++i) rt.frame(1.f / 60);
    int switches = 0;
    std::vector<stage::SceneObject*> all;
    rt.scenes().collectAll(all);
    for (stage::SceneObject* o : all)
        if (auto* light = o->getComponent<SwitcherObject>(); light && on && light->touchCount) {
            light->StartActivity();
            ++switches;
        }
    // The particles of a switch that was turned on fill up first.
    for (int i = 0; i < 120; ++i) rt.frame(1.f / 60);
    for (auto _ : state) rt.frame(1.f / 60);
    state.counters["switches_on"] = switches;
}
BENCHMARK_CAPTURE(BM_RoomFrameSwitches, lounge_all_off, "4-Lounge", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RoomFrameSwitches, lounge_all_on, "4-Lounge", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RoomFrameSwitches, bedroom_all_off, "5-Bedroom", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RoomFrameSwitches, bedroom_all_on, "5-Bedroom", true)->Unit(benchmark::kMillisecond);

} // namespace

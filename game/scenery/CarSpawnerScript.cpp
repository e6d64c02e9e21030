/*
 * Releases cars one at a time and moves those already on the street. onUpdate uses up the flag
 * instantiateCar to make one copy and starts SpawnOneCar, which sets the flag again after its
 * wait. The wait does not depend on how far earlier cars have come, so several can be under way at
 * once, all held in `car`.
 */
#include "game/scenery/CarSpawnerScript.h"

#include "engine/audio/audio_source.h"
#include "engine/content/describe.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "game/core/GameManager.h"
#include "game/scenery/DriftingCopies.h"

void CarSpawnerScript::onStart() { instantiateCar = true; }

void CarSpawnerScript::onUpdate() {
    stage::Runtime& rt = runtime();
    if (instantiateCar && !carsToInstantiate.empty()) {
        // Clearing the flag before the wait starts keeps a single wait pending. The wait also
        // starts when spawn returns null, so another attempt follows.
        instantiateCar = false;
        if (stage::SceneObject* copy = drifting::spawn(rt, carsToInstantiate, minY, maxY, car)) {
            if (auto* engine = copy->getComponent<stage::AudioSource>()) {
                engine->Play();
                engine->volume = GameManager::soundState ? 1.f : 0.f;
            }
        }
        stage::startSequence(*this, SpawnOneCar());
    }
    const stage::SceneObject* destination = box.get();
    for (const auto& ref : car) {
        stage::SceneObject* copy = ref.get();
        // A reference whose car is gone gives null and is skipped.
        if (!copy) continue;
        for (stage::Transform* part : copy->transform().children())
            if (part->object().compareTag("tyre"))
                if (auto* wheel = part->object().getComponent<stage::Rigidbody2D>()) wheel->angularVelocity = tyreSpeed;
        if (destination) drifting::driftToward(*copy, *destination, speed, rt.clock.deltaTime);
    }
}

stage::Sequence CarSpawnerScript::SpawnOneCar() {
    // The delay is drawn afresh for each car: limits of 2 and 5 may give 3.4 seconds now and 2.1
    // the next time.
    co_await stage::waitSeconds(runtime().random.range(minDelay, maxDelay));
    instantiateCar = true;
}

template <class B> void CarSpawnerScript::describe(B& b) {
    b.state("car", &CarSpawnerScript::car);
    b.field("carsToInstantiate", &CarSpawnerScript::carsToInstantiate);
    b.field("maxDelay", &CarSpawnerScript::maxDelay);
    b.field("minDelay", &CarSpawnerScript::minDelay);
    b.field("maxY", &CarSpawnerScript::maxY);
    b.field("minY", &CarSpawnerScript::minY);
    b.field("box", &CarSpawnerScript::box);
    b.field("speed", &CarSpawnerScript::speed);
    b.field("tyreSpeed", &CarSpawnerScript::tyreSpeed);
    b.state("instantiateCar", &CarSpawnerScript::instantiateCar);
}

STAGE_REGISTER(CarSpawnerScript)

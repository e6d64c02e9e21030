#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/time/sequence.h"

namespace stage { class SceneObject; }

// Cars passing along the street (on the main camera's object). From the first frame on it
// copies a random template of carsToInstantiate at a random height, starts the copy's engine
// sound (silent for the copy's whole life when sound is off at that moment), waits a random
// delay, and copies again. Every frame every car's wheels (direct children tagged "tyre"
// with a 2D rigid body) turn at tyreSpeed and the car moves at `speed` toward the x of
// `box`, where the destination trigger (DestroyCloudsScript) removes it.
class CarSpawnerScript : public stage::Behaviour {
public:
    // The cars alive, oldest first.
    std::vector<stage::Ref<stage::SceneObject>> car;
    // Templates (tagged "car", kept inactive, with an audio source); a copy starts at its
    // template's world x.
    std::vector<stage::Ref<stage::SceneObject>> carsToInstantiate;
    // Longest and shortest wait between two cars, seconds of game time.
    float maxDelay = 0;
    float minDelay = 0;
    // Highest and lowest start y, world units.
    float maxY = 0;
    float minY = 0;
    // The destination; cars move toward its x.
    stage::Ref<stage::SceneObject> box;
    // World units per second.
    float speed = 0;
    // Degrees per second given to every wheel each frame.
    float tyreSpeed = 0;

    // Waits a random delay in [minDelay, maxDelay] game seconds, then lets the next car come.
    stage::Sequence SpawnOneCar();

    void onStart() override;
    void onUpdate() override;

    template <class B> static void describe(B& b);

private:
    bool instantiateCar = false;
};

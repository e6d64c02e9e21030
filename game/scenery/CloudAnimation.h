#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/time/sequence.h"

namespace stage { class SceneObject; }

// Clouds drifting across the sky (on the main camera's object). From the first frame on it
// copies a random template of cloudsToInstantiate at a random height, waits a random delay,
// and copies again; every frame every cloud moves at `speed` toward the x of `box`, where the
// destination trigger (DestroyCloudsScript) removes it.
class CloudAnimation : public stage::Behaviour {
public:
    // The clouds alive, oldest first.
    std::vector<stage::Ref<stage::SceneObject>> clouds;
    // Templates (tagged "cloud", kept inactive); a copy starts at its template's world x.
    std::vector<stage::Ref<stage::SceneObject>> cloudsToInstantiate;
    // Longest and shortest wait between two clouds, seconds of game time.
    float maxDelay = 0;
    float minDelay = 0;
    // Highest and lowest start y, world units.
    float maxY = 0;
    float minY = 0;
    // The destination; clouds move toward its x.
    stage::Ref<stage::SceneObject> box;
    // World units per second.
    float speed = 0;

    // Waits a random delay in [minDelay, maxDelay] game seconds, then lets the next cloud come.
    stage::Sequence AddNextCloud();

    void onStart() override;
    void onUpdate() override;

    template <class B> static void describe(B& b);

private:
    bool instantiateCloud = false;
};

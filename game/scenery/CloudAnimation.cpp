/*
 * Releases clouds one at a time and moves those already in the sky. onUpdate uses up the flag
 * instantiateCloud to make one copy and starts AddNextCloud, which sets the flag again after a
 * random wait, so the copying itself happens in the next onUpdate.
 */
#include "game/scenery/CloudAnimation.h"

#include "engine/content/describe.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "game/scenery/DriftingCopies.h"

void CloudAnimation::onStart() { instantiateCloud = true; }

void CloudAnimation::onUpdate() {
    stage::Runtime& rt = runtime();
    // While there are no templates the flag stays set and no wait is started.
    if (instantiateCloud && !cloudsToInstantiate.empty()) {
        instantiateCloud = false;
        drifting::spawn(rt, cloudsToInstantiate, minY, maxY, clouds);
        stage::startSequence(*this, AddNextCloud());
    }
    const stage::SceneObject* destination = box.get();
    // Without a destination the clouds stand still, but new ones are still released above.
    if (!destination) return;
    for (const auto& ref : clouds)
        if (stage::SceneObject* cloud = ref.get()) drifting::driftToward(*cloud, *destination, speed, rt.clock.deltaTime);
}

stage::Sequence CloudAnimation::AddNextCloud() {
    co_await stage::waitSeconds(runtime().random.range(minDelay, maxDelay));
    instantiateCloud = true;
}

template <class B> void CloudAnimation::describe(B& b) {
    b.state("clouds", &CloudAnimation::clouds);
    b.field("cloudsToInstantiate", &CloudAnimation::cloudsToInstantiate);
    b.field("maxDelay", &CloudAnimation::maxDelay);
    b.field("minDelay", &CloudAnimation::minDelay);
    b.field("maxY", &CloudAnimation::maxY);
    b.field("minY", &CloudAnimation::minY);
    b.field("box", &CloudAnimation::box);
    b.field("speed", &CloudAnimation::speed);
    b.state("instantiateCloud", &CloudAnimation::instantiateCloud);
}

STAGE_REGISTER(CloudAnimation)

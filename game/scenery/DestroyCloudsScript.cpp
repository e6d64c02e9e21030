#include "game/scenery/DestroyCloudsScript.h"

#include "engine/content/describe.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "game/scenery/CarSpawnerScript.h"
#include "game/scenery/CloudAnimation.h"
#include "game/scenery/DriftingCopies.h"

namespace {
// The component of type T on the main camera's object, or null.
template <class T> T* onMainCamera(stage::Runtime& rt) {
    stage::Camera* camera = stage::Camera::main(rt);
    return camera ? camera->object().getComponent<T>() : nullptr;
}
} // namespace

void DestroyCloudsScript::onTriggerBegin(stage::Collider2D& other) {
    stage::Runtime& rt = runtime();
    stage::SceneObject& arriving = other.object();
    if (arriving.compareTag("cloud")) {
        // The arriving cloud itself leaves the list, wherever it stands in it: clouds that
        // start at different x or are held up do not arrive oldest first.
        if (auto* sky = onMainCamera<CloudAnimation>(rt)) drifting::forget(sky->clouds, arriving);
        rt.scenes().destroy(&arriving);
    } else if (arriving.compareTag("car")) {
        rt.log.write(arriving.name);
        if (auto* street = onMainCamera<CarSpawnerScript>(rt)) drifting::forget(street->car, arriving);
        rt.scenes().destroy(&arriving);
    }
}

STAGE_REGISTER(DestroyCloudsScript)

#include "engine/physics/touch_presses.h"

#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/event_system.h"

namespace stage {

void TouchPresses::run(Phase phase, Runtime& rt) {
    if (phase != Phase::UI) return;
    auto* input = rt.system<Input>();
    auto* physics = rt.system<PhysicsWorld>();
    auto* renderer = rt.system<Renderer>();
    if (!input || !physics || !renderer) return;
    Camera* cam = renderer->mainCamera();
    if (!cam) return;
    auto* ui = rt.system<EventSystem>();
    for (int i = 0; i < input->touchCount(); ++i) {
        const Touch& t = input->touch(i);
        if (t.phase != TouchPhase::Began) continue;
        if (ui && ui->isPointerOverUI(t.fingerId)) continue;
        physics->pressAt(cam->screenToWorldPoint(t.position).xy());
    }
}

void installTouchPresses(Runtime& rt) { rt.addSystem<TouchPresses>(); }

} // namespace stage

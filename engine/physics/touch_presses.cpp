/*
 * Passes new touches to the physics world as presses at world points, using systems looked up once
 * in wire and the main camera looked up on each run.
 */
#include "engine/physics/touch_presses.h"

#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"

namespace stage {

void TouchPresses::wire(Runtime& rt) {
    input_ = rt.system<Input>();
    physics_ = rt.system<PhysicsWorld>();
    ui_ = rt.system<EventSystem>();
}

void TouchPresses::run(Phase, Runtime& rt) {
    if (!input_ || !physics_) return;
    Camera* cam = Camera::main(rt);
    if (!cam) return;
    for (int i = 0; i < input_->touchCount(); ++i) {
        const Touch& t = input_->touch(i);
        // Later phases are skipped, so a held finger presses once.
        if (t.phase != TouchPhase::Began) continue;
        // Without an event system, no touch is filtered out.
        if (ui_ && ui_->isPointerOverUI(t.fingerId)) continue;
        physics_->pressAt(cam->screenToWorldPoint(t.position).xy());
    }
}

void installTouchPresses(Runtime& rt) { rt.addSystem<TouchPresses>(); }

} // namespace stage

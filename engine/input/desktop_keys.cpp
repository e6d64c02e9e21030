/*
 * Turns two function keys into debugging switches. wire looks up the systems, and run then polls
 * Input through the stored pointers, any of which may be null.
 */
#include "engine/input/desktop_keys.h"

#include "engine/device/install.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"

namespace stage {

void DesktopKeys::wire(Runtime& rt) {
    input_ = rt.system<Input>();
    renderer_ = rt.system<Renderer>();
    if (auto* services = rt.system<DeviceServices>()) device_ = &services->device;
}

void DesktopKeys::run(Phase, Runtime& rt) {
    if (!input_) return;
    if (renderer_ && input_->keyPressed(SDLK_F1)) renderer_->debugDraw = !renderer_->debugDraw;
    if (device_ && input_->keyPressed(SDLK_F2)) {
        // Any state other than Any counts as off, so the key then sets Any.
        const bool off = device_->networkReachability() == NetworkReachability::Any;
        device_->setNetworkReachability(off ? NetworkReachability::None : NetworkReachability::Any);
        rt.log.write(off ? "Network switched off" : "Network switched on");
    }
}

void installDesktopKeys(Runtime& rt) { rt.addSystem<DesktopKeys>(); }

} // namespace stage

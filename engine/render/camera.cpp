/*
 * Converts between world units and screen pixels by building a new View on each call from the
 * object's position, the size field and the current screen size, so a moved camera or resized
 * screen takes effect at once. Enabled cameras join the renderer's list, and the main camera is
 * taken from there or, in a run with no renderer, found by a scan of the tagged objects.
 */
#include "engine/render/camera.h"

#include "engine/content/describe.h"
#include "engine/render/renderer.h"
#include "engine/runtime.h"

namespace stage {

STAGE_REGISTER(Camera)

Vec2 screenSize(Runtime& rt) {
    if (auto* r = rt.system<Renderer>()) return r->screenSize();
    return rt.project.windowSize;
}

Vec2 Camera::screenSize() const { return stage::screenSize(runtime()); }

View Camera::view() const {
    return View::orthographic(transform().position().xy(), orthographicSize, screenSize());
}

Vec3 Camera::screenToWorldPoint(Vec2 pixels) const { return Vec3(view().screenToWorld(pixels)); }

Vec2 Camera::worldToScreenPoint(Vec3 world) const { return view().worldToScreen(world.xy()); }

float Camera::halfWidth() const {
    Vec2 s = screenSize();
    // At size 5 on a 1920 by 1080 screen this gives about 8.89; a zero height returns the size
    // itself instead of dividing by zero.
    return s.y > 0 ? orthographicSize * s.x / s.y : orthographicSize;
}

void Camera::onEnable() {
    if (auto* r = runtime().system<Renderer>()) r->addCamera(this);
}

void Camera::onDisable() {
    if (auto* r = runtime().system<Renderer>()) r->removeCamera(this);
}

Camera* Camera::main(Runtime& rt) {
    if (auto* r = rt.system<Renderer>()) return r->mainCamera();
    // No renderer in this run: look the cameras up in the scene.
    Camera* best = nullptr;
    // The lowest serial wins whatever order the lookup returns. The break leaves only the
    // component loop, so later objects are still compared.
    for (SceneObject* o : rt.scenes().findAllWithTag("MainCamera"))
        for (auto& c : o->components())
            if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && cam->isActiveAndEnabled())
                if (!best || o->serial() < best->object().serial()) { best = cam; break; }
    return best;
}

} // namespace stage

/*
 * Turns background, screen and pointer readings into the values a panning camera needs, and reads
 * stored keys and switches button components. viewRange builds on backgroundExtent to give the
 * camera's limits, pointerChange and pointerOnUi tell when a drag may start, and pointerTravel
 * converts its pixels to world units. keepViewInRange corrects the camera and a running drag after
 * a resize. The functions keep no state: the caller owns the range and the drag's start points and
 * passes them in.
 */
#include "game/scenery/CameraPan.h"

#include "engine/anim/animator.h"
#include "engine/device/install.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/pointer.h"

namespace camera_pan {

bool viewRange(stage::Runtime& rt, const stage::Camera* cam, const stage::SceneObject* bg, const std::string& noCamera,
               const std::string& noBackground, ViewRange& out) {
    if (!cam) {
        rt.log.writeOnce(noCamera);
        return false;
    }
    stage::Vec3 b, size;
    if (!backgroundExtent(bg, b, size)) {
        rt.log.writeOnce(noBackground);
        return false;
    }
    const float s = cam->orthographicSize;
    const stage::Vec2 screen = cam->screenSize();
    // The orthographic size is half the view's height, so half its width follows from the aspect
    // ratio: size 5 on a 1920 x 1080 screen gives 5 * 1920 / 1080 = 8.89. A background 30 wide at
    // x 0 then allows -15 + 8.89 = -6.11 up to 6.11. The limits are laid around the object's
    // position, which is taken as the middle of the sprite.
    const float halfWidth = s * screen.x / screen.y;
    out.minX = b.x + size.x * -0.5f + halfWidth;
    out.maxX = b.x + size.x * 0.5f - halfWidth;
    out.minY = b.y + size.y * -0.5f + s;
    out.maxY = b.y + size.y * 0.5f - s;
    return true;
}

void keepViewInRange(stage::Runtime& rt, stage::Camera& cam, const ViewRange& range, bool limitY, bool panning,
                     stage::Vec3& touchStartPixels, stage::Vec3& cameraStart) {
    stage::Transform& t = cam.transform();
    stage::Vec3 p = t.position();
    p.x = stage::clamp(p.x, range.minX, range.maxX);
    if (limitY) p.y = stage::clamp(p.y, range.minY, range.maxY);
    t.setPosition(p);
    if (!panning) return;
    if (const stage::Input* in = rt.system<stage::Input>()) {
        const stage::Vec2 pointer = in->pointerPosition();
        // Restarting the drag from the present pointer and the clamped camera makes the travel
        // zero at this moment, so the view does not jump on the next move.
        touchStartPixels = {pointer.x, pointer.y, 0};
        cameraStart = p;
    }
}

PointerChange pointerChange(const stage::Input& in) {
    if (in.pointerPressed()) return PointerChange::Pressed;
    if (in.pointerReleased()) return PointerChange::Released;
    return PointerChange::Other;
}

stage::Vec2 pointerTravel(const stage::Camera& cam, stage::Vec3 startPixels, stage::Vec2 nowPixels) {
    // Both points go through the same camera at the same moment, so the distance the camera itself
    // has moved since the drag began cancels out.
    return (cam.screenToWorldPoint(nowPixels) - cam.screenToWorldPoint(startPixels.xy())).xy();
}

bool pointerOnUi(stage::Runtime& rt) {
    const stage::EventSystem* ui = rt.system<stage::EventSystem>();
    if (!ui) return false;
    if (ui->selected()) return true;
    int finger = stage::kMousePointerId;
    // The UI is asked about one pointer id: the first touch when there is one, otherwise the
    // mouse.
    if (const stage::Input* in = rt.system<stage::Input>(); in && in->touchCount() > 0) finger = in->touch(0).fingerId;
    return ui->isPointerOverUI(finger);
}

bool backgroundExtent(const stage::SceneObject* bg, stage::Vec3& position, stage::Vec3& size) {
    if (!bg) return false;
    const auto* r = bg->getComponent<stage::SpriteRenderer>();
    if (!r) return false;
    position = bg->transform().position();
    size = r->bounds().size();
    return true;
}

int storedInt(stage::Runtime& rt, std::string_view key) {
    const stage::DeviceServices* d = rt.system<stage::DeviceServices>();
    return d ? d->store.get(key) : 0;
}

void setButtonParts(stage::SceneObject& button, bool on) {
    if (auto* b = button.getComponent<stage::Button>()) b->setEnabled(on);
    if (auto* c = button.getComponent<stage::Collider2D>()) c->setEnabled(on);
    if (auto* a = button.getComponent<stage::Animator>()) a->setEnabled(on);
}


} // namespace camera_pan

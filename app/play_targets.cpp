/*
 * Walks the objects of the scene and turns those a finger can act on into lists of screen points.
 * Buttons come from their UI rectangle and need no camera; items, taps and drops start as world
 * points of a collider and go through the main camera. A point outside the screen is dropped, and
 * one object can enter several lists.
 */
#include "app/play_targets.h"

#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_rect.h"
#include "game/core/SortOrderScript.h"
#include "game/interactables/Interactable.h"
#include "game/interactables/PlacingObjectData.h"

namespace playhouse {

namespace {

// The far edges are outside: at a width of 1920, x = 1919.5 passes and x = 1920 does not.
bool onScreen(stage::Vec2 p, stage::Vec2 screen) { return p.x >= 0 && p.y >= 0 && p.x < screen.x && p.y < screen.y; }

// The first enabled collider of an active object.
const stage::Collider2D* colliderOf(const stage::SceneObject& o) {
    for (const auto& c : o.components())
        if (auto* collider = dynamic_cast<const stage::Collider2D*>(c.get()); collider && collider->alive() && collider->enabled())
            return collider;
    return nullptr;
}

} // namespace

PlayTargets readPlayTargets(stage::Runtime& rt) {
    PlayTargets out;
    if (const auto* renderer = rt.system<stage::Renderer>()) out.screen = renderer->screenSize();
    else out.screen = rt.project.windowSize;
    const stage::Camera* camera = stage::Camera::main(rt);
    const int tappableLayer = rt.project.physicsLayer("TappableObject");

    std::vector<stage::SceneObject*> all;
    rt.scenes().collectAll(all);
    auto add = [&](std::vector<stage::Vec2>& list, stage::Vec3 world) {
        const stage::Vec2 p = camera->worldToScreenPoint(world);
        if (onScreen(p, out.screen)) list.push_back(p);
    };
    for (stage::SceneObject* o : all) {
        if (!o->alive() || !o->activeInHierarchy()) continue;
        if (auto* button = o->getComponent<stage::Button>(); button && button->isInteractable())
            if (const auto* rect = o->getComponent<stage::UiRect>()) {
                const stage::ScreenRect r = rect->screenRect();
                if (r.w > 0 && r.h > 0 && onScreen(r.center(), out.screen)) out.buttons.push_back(r.center());
            }
        // The `add` helper uses the camera without a test, so this check has to stay ahead of its
        // calls.
        if (!camera) continue;
        const stage::Collider2D* collider = colliderOf(*o);
        if (!collider) continue;
        const stage::Bounds b = collider->bounds();
        // Dragging wins over tapping: a draggable item that also has a SortOrderScript is listed
        // under items alone.
        if (const auto* item = o->getComponent<Interactable>(); item && item->isAllowToDrag) add(out.items, b.center);
        else if (o->layer == tappableLayer || o->getComponent<SortOrderScript>()) add(out.taps, b.center);
        if (o->getComponent<PlacingObjectData>()) add(out.drops, b.center);
        if (o->compareTag("Ground")) {
            // The points lie 0.2 above the top edge, and each is tested by itself, so ground
            // partly off the screen still gives its visible ones.
            const float top = b.max().y + 0.2f;
            for (float along : {-0.5f, 0.f, 0.5f})
                add(out.drops, {b.center.x + along * b.extents.x, top, 0});
        }
    }
    return out;
}

} // namespace playhouse

/*
 * Switches a tool's object, collider and dragging together, and shows progress as a sprite's
 * alpha. Whether a tool is carried is not stored here but worked out from its parent and the
 * shared ItemMover::selectedItem, which takeBack clears.
 */
#include "game/activities/CarWashParts.h"

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_object.h"
#include "game/core/ItemMover.h"
#include "game/interactables/Interactable.h"
#include "game/shell/EnableDisableItems.h"

namespace car_wash {

bool carried(const stage::SceneObject& tool) {
    return tool.transform().parent() == nullptr && ItemMover::selectedItem.get() != nullptr;
}

void handOut(stage::SceneObject& tool) {
    tool.setActive(true);
    if (auto* collider = tool.getComponent<stage::Collider2D>()) collider->setEnabled(true);
    if (auto* animator = tool.getComponent<stage::Animator>()) animator->setEnabled(true);
    if (auto* item = tool.getComponent<Interactable>()) EnableDisableItems::setDraggable(*item, true);
}

void takeBack(stage::SceneObject& tool) {
    // Once this is cleared, carried returns false for the tool even while it has no parent.
    ItemMover::selectedItem.reset();
    tool.setActive(false);
    if (auto* collider = tool.getComponent<stage::Collider2D>()) collider->setEnabled(false);
    if (auto* item = tool.getComponent<Interactable>()) EnableDisableItems::setDraggable(*item, false);
}

float setWhiteAlpha(stage::SpriteRenderer& sprite, float alpha) {
    sprite.color = {1, 1, 1, alpha};
    // The alpha comes back as given, unclamped.
    return alpha;
}

} // namespace car_wash

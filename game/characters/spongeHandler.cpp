/*
 * While enabled, logs what is placed on the PlacingObjectData of its own object; without that
 * component it subscribes to nothing.
 */
#include "game/characters/spongeHandler.h"

#include "engine/content/describe.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "game/interactables/PlacingObjectData.h"

void spongeHandler::onEnable() {
    PlacingObjectData* area = object().getComponent<PlacingObjectData>();
    if (!area) return;
    // The callback captures this, so placed_ must end in onDisable.
    placed_ = area->subscribeOnObjectPlaced([this](stage::Transform* point) { OnObjectPlaced(point); });
}

void spongeHandler::onDisable() { placed_.reset(); }

void spongeHandler::OnObjectPlaced(stage::Transform* parentX) {
    if (stage::Transform* placed = parentX ? parentX->child(0) : nullptr) runtime().log.write(placed->object().name);
}

STAGE_REGISTER(spongeHandler)

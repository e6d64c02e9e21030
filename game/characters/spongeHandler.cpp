#include "game/characters/spongeHandler.h"

#include "engine/content/describe.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "game/interactables/PlacingObjectData.h"

void spongeHandler::onEnable() {
    PlacingObjectData* area = object().getComponent<PlacingObjectData>();
    if (!area) return;
    token_ = area->subscribeOnObjectPlaced([this](stage::Transform* point) { OnObjectPlaced(point); });
    subscribedTo_ = area;
}

void spongeHandler::onDisable() {
    if (PlacingObjectData* area = subscribedTo_.get()) area->unsubscribeOnObjectPlaced(token_);
    subscribedTo_.reset();
}

spongeHandler::~spongeHandler() { onDisable(); }

void spongeHandler::OnObjectPlaced(stage::Transform* parentX) {
    if (stage::Transform* placed = parentX ? parentX->child(0) : nullptr) runtime().log.write(placed->object().name);
}

STAGE_REGISTER(spongeHandler)

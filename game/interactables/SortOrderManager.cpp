#include "game/interactables/SortOrderManager.h"

#include <utility>

#include "engine/content/describe.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_object.h"
#include "game/core/GameStatics.h"
#include "game/interactables/Interactable.h"

void SortOrderManager::onCreate() { instance = this; }

void SortOrderManager::SortItems() {
    for (const auto& ref : arrayOfInteractableObjects) {
        stage::SceneObject* o = ref.get();
        if (!o) continue;
        Interactable* it = o->getComponent<Interactable>();
        if (it && it->isOnGround) {
            defaultLayerObjects.push_back(ref);
            heights_.push_back(o->transform().position().y);
        }
    }

    // The exchange sort decides the order of equal heights, so it stays; the heights are read
    // once and swapped along with their entries.
    const std::size_t n = defaultLayerObjects.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (heights_[i] < heights_[j]) {
                temp = std::move(defaultLayerObjects[i]);
                defaultLayerObjects[i] = std::move(defaultLayerObjects[j]);
                defaultLayerObjects[j] = std::move(temp);
                std::swap(heights_[i], heights_[j]);
            }
    temp.reset();

    if (n > 0) highestSortOrder = defaultLayerObjects[0]->getComponent<Interactable>()->GetHighestSortingOrder();
    for (std::size_t e = 1; e < n; ++e)
        defaultLayerObjects[e]->forEachComponentInChildren<stage::SpriteRenderer>(
            stage::Include::ActiveOnly, [this](stage::SpriteRenderer& r) { r.sortingOrder = ++highestSortOrder; });
    // clear() keeps the capacity: later sorts allocate nothing.
    defaultLayerObjects.clear();
    heights_.clear();
}

template <class B> void SortOrderManager::describe(B& b) {
    b.field("arrayOfInteractableObjects", &SortOrderManager::arrayOfInteractableObjects);
    b.op("SortItems", &SortOrderManager::SortItems);
}

STAGE_REGISTER(SortOrderManager)
PLAYHOUSE_STATICS(SortOrderManager, SortOrderManager::instance)

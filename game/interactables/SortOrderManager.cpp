#include "game/interactables/SortOrderManager.h"

#include "engine/content/describe.h"
#include "engine/render/draw_prep.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "game/core/GameStatics.h"
#include "game/interactables/Interactable.h"

void SortOrderManager::onCreate() { instance = this; }

void SortOrderManager::SortItems() {
    stage::DrawPrep* prep = runtime().system<stage::DrawPrep>();
    if (!prep) {  // a run without the drawing subsystem: nothing waits for a frame's end
        SortItemsNow();
        return;
    }
    prep->once(*this, [this] { SortItemsNow(); });
}

bool SortOrderManager::sortPending() const {
    const stage::DrawPrep* prep = runtime().system<stage::DrawPrep>();
    return prep && prep->pending(*this);
}

Interactable* SortOrderManager::interactableOf(std::size_t index, stage::SceneObject& o) {
    Listed& entry = listed_[index];
    Interactable* it = entry.object == &o ? entry.item.get() : nullptr;
    if (it && &it->object() == &o) return it;
    it = o.getComponent<Interactable>();
    entry.object = &o;
    entry.item = it;
    return it;
}

void SortOrderManager::SortItemsNow() {
    listed_.resize(arrayOfInteractableObjects.size());
    for (std::size_t i = 0; i < arrayOfInteractableObjects.size(); ++i) {
        stage::SceneObject* o = arrayOfInteractableObjects[i].get();
        if (!o) continue;
        Interactable* it = interactableOf(i, *o);
        if (it && it->isOnGround) {
            defaultLayerObjects.push_back(o);
            heights_.push_back(o->transform().position().y);
        }
    }
    sorter_.compute(heights_, order_);

    const std::size_t n = order_.size();
    if (n > 0) highestSortOrder = defaultLayerObjects[order_[0]]->getComponent<Interactable>()->GetHighestSortingOrder();
    for (std::size_t e = 1; e < n; ++e)
        defaultLayerObjects[order_[e]]->forEachComponentInChildren<stage::SpriteRenderer>(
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

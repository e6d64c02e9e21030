#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/interactables/ExchangeSortOrder.h"

namespace stage { class SceneObject; }
class Interactable;

// Orders every grounded item of the scene by height: the highest keeps its sorting orders
// and each lower one is drawn in front of all higher ones. One per scene.
class SortOrderManager : public stage::Behaviour {
public:
    // The manager of the scene created last; none once its object is gone.
    static inline stage::Ref<SortOrderManager> instance;

    // The items that take part in the scene-wide sort.
    std::vector<stage::Ref<stage::SceneObject>> arrayOfInteractableObjects;

    void onCreate() override;
    // Asks for the sort. However often it is asked in a frame, it runs once, at the end of
    // that frame's logic (stage::DrawPrep: after the starts, the drop steps, the tweens that
    // land and reset items and the animation events, before the frame's destroys, scene load
    // and drawing), so the frame the player sees and everything read after the frame show
    // it. Asked outside a frame, it runs in the next one; in a run without the drawing
    // subsystem, at once.
    void SortItems();
    // The sort itself, now: collects the listed items whose Interactable stands on the
    // ground, orders them by world y (highest first, in the exact order of the exchange sort,
    // see ExchangeSortOrder) and numbers the sprites on active objects of every item after
    // the first one upwards from the first one's highest order. Layers are not changed.
    void SortItemsNow();
    // True between SortItems and the sort it asked for.
    bool sortPending() const;

    template <class B> static void describe(B& b);

private:
    // The Interactable found on a listed object, kept between sorts: the first live one of an
    // object stays the first while it lives, so it is looked up again only when it is gone.
    struct Listed {
        const stage::SceneObject* object = nullptr;
        stage::Ref<Interactable> item;
    };
    Interactable* interactableOf(std::size_t index, stage::SceneObject& o);

    std::vector<stage::SceneObject*> defaultLayerObjects;  // the grounded items during a sort
    int highestSortOrder = 0;
    std::vector<float> heights_;  // world y of each entry of defaultLayerObjects during a sort
    std::vector<int> order_;      // sorted order of defaultLayerObjects, as indices
    std::vector<Listed> listed_;  // parallel to arrayOfInteractableObjects
    ExchangeSortOrder sorter_;
};

#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace stage { class SceneObject; }

// Orders every grounded item of the scene by height: the highest keeps its sorting orders
// and each lower one is drawn in front of all higher ones. One per scene.
class SortOrderManager : public stage::Behaviour {
public:
    // The manager of the scene created last; none once its object is gone.
    static inline stage::Ref<SortOrderManager> instance;

    // The items that take part in the scene-wide sort.
    std::vector<stage::Ref<stage::SceneObject>> arrayOfInteractableObjects;

    void onCreate() override;
    // Collects the listed items whose Interactable stands on the ground, sorts them by world
    // y (highest first, exchange sort) and numbers the sprites of every item after the
    // first one upwards from the first one's highest order. Layers are not changed.
    void SortItems();

    template <class B> static void describe(B& b);

private:
    std::vector<stage::Ref<stage::SceneObject>> defaultLayerObjects;
    stage::Ref<stage::SceneObject> temp;
    int highestSortOrder = 0;
    std::vector<float> heights_;  // world y of each entry of defaultLayerObjects during a sort
};

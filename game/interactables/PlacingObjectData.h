#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/event.h"
#include "engine/scene/handle.h"

namespace stage {
class Collider2D;
class SceneObject;
class SpriteRenderer;
class Transform;
struct AudioClip;
class AudioSource;
struct AnimationClip;
} // namespace stage

// Listeners called with the placement point (its transform) that has just received an item.
using ObjectPlacedTo = stage::Event<stage::Transform*>;

// A region of a scene that takes dropped items: its own trigger collider, an optional
// ordered list of placement points (each holds at most one item: a point is occupied while
// it has a child), the sorting order and layer placed items take, placement sounds, the clip
// placed items play, and the placed event.
class PlacingObjectData : public stage::Behaviour {
public:
    // An item placed on a point of this area shrinks away and goes back to its initial place.
    bool isTouchedObjectReset = false;
    // After a placement the area re-orders the items in it by height.
    bool sortObjectAccordingToPlace = false;
    // Items placed here take the world depth rule instead of the area's sorting order.
    bool isToUseWorldSpace = false;
    // When false and objectForReference_SP is set, the order and layer follow that sprite.
    bool isManualMode = false;
    // Placed items are drawn one order above this sprite.
    stage::Ref<stage::SpriteRenderer> objectForReference_SP;
    int sortingOrderOfPlacingObject = 0;
    // The character this area belongs to (a hand is tagged "handObject").
    stage::Ref<stage::SceneObject> character;
    std::string sortingLayerNameOfPlacingObject;
    // When enabled, arrayOfPoints is rebuilt from the area's direct children.
    bool isAutoGet = false;
    // The placement points, in order (their scene objects). Empty: items go anywhere inside.
    std::vector<stage::Ref<stage::SceneObject>> arrayOfPoints;
    // An item placed on a point plays the animator state named after this clip.
    std::shared_ptr<stage::AnimationClip> clipToPlay;
    std::vector<std::shared_ptr<stage::AudioClip>> arrayOfObjectPlacedSounds;
    // The area owns a looping audio source (made on start) for its placement sounds.
    bool isLoopType = false;
    // Volume (0 to 1) of the area's own audio source.
    float ClipVolume = 0.5f;
    stage::Ref<stage::AudioSource> myAudioSource;
    // The area's own collider, taken on start and made a trigger.
    stage::Ref<stage::Collider2D> myCollider2D;

    // Sorting order for placed items: the reference sprite's order + 1 (stored), unless in
    // manual mode or without a reference sprite. Recomputed at every read.
    int getSortingOrderToPlace();
    // The same with the reference sprite's sorting layer name.
    std::string getSortingLayerNameToPlace();

    // Listens to the placed event until the returned subscription goes.
    stage::Subscription subscribeOnObjectPlaced(std::function<void(stage::Transform*)> listener) {
        return OnObjectPlaced.subscribe(std::move(listener));
    }
    // Calls the placed-event listeners with the point that has just received an item.
    void PlayObjectPlacedEvent(stage::Transform* pointObject);
    // Stops myAudioSource and clears its clip, when there is one.
    void StopLoopSound();
    // Orders the items standing in the area, higher ones behind lower ones: the highest keeps
    // its orders, each lower one's sprites follow from getSortingOrderToPlace + 1 upwards.
    void SortItemsAccordingToPlacingObject();

    // The point's transform at index i, or null when i is out of range or the point is gone.
    stage::Transform* pointAt(int i) const;

    void onEnable() override;
    void onStart() override;

    template <class B> static void describe(B& b);

private:
    ObjectPlacedTo OnObjectPlaced;
};

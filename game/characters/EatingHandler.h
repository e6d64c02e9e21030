#pragma once
#include <memory>

#include "engine/scene/component.h"
#include "engine/scene/event.h"
#include "engine/scene/handle.h"

namespace stage {
class SceneObject;
class Transform;
struct AudioClip;
} // namespace stage
class Interactable;
class PlacingObjectData;

// A character's mouth: it listens to the placed event of the placing area on its own
// object. Food placed there is eaten (the eating picture, a sound, a shrink of
// GameManager::gameSpeed seconds, then the food is gone); a filled container (tag
// "liquid") is emptied, shrinks and goes home; an empty container falls to the ground (with
// no ground below, it goes home).
class EatingHandler : public stage::Behaviour {
public:
    // The closed-mouth and the eating-mouth pictures; either may be empty.
    stage::Ref<stage::SceneObject> mouthNotEating;
    stage::Ref<stage::SceneObject> mouthEating;
    // Played when food is eaten.
    std::shared_ptr<stage::AudioClip> eatingSound;

    // Seconds the "Cup" content takes to drain.
    static constexpr float kDrainSeconds = 1.f;

    // Reacts to the item that has just arrived on `parentX` (its first child). A point that
    // holds nothing does nothing.
    void OnObjectPlaced(stage::Transform* parentX);

    void onEnable() override;
    void onDisable() override;

    template <class B> static void describe(B& b);

private:
    void showEating(bool eating);
    // Shrinks the item to nothing in gameSpeed seconds, then closes the mouth and resets the
    // item; `eaten` items are then switched off and let go of.
    void swallow(Interactable& item, bool eaten);
    stage::Subscription placed_;
};

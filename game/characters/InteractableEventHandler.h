#pragma once
#include <memory>

#include "engine/scene/component.h"
#include "engine/scene/event.h"
#include "engine/scene/handle.h"

namespace stage {
class ParticleSystem;
struct AudioClip;
} // namespace stage
class Interactable;

// Sits on a draggable item: while the item is carried it tilts to rotationAngle, plays its
// particles and loops a sound on the sound manager's loop channel; when it is let go it
// turns back and stops both. It listens to the touch events of the Interactable on its
// own object.
class InteractableEventHandler : public stage::Behaviour {
public:
    // Z angle (degrees) the item turns to while carried.
    float rotationAngle = 0;
    // Played while carried; may be empty.
    stage::Ref<stage::ParticleSystem> grainPS;
    // Looped while carried; may be empty.
    std::shared_ptr<stage::AudioClip> soundToPlay;

    static constexpr float kTiltSeconds = 0.5f;
    static constexpr float kUprightSeconds = 0.2f;

    // Tilts in 0.5 s (the shortest way), plays grainPS and loops soundToPlay.
    void StartEffect();
    // Turns back to the start angle in 0.2 s and stops grainPS and the loop.
    void EndEffect();

    // The z angle of the item's world rotation at start.
    float startAngle() const { return initialAngle; }

    void onStart() override;
    void onEnable() override;
    void onDisable() override;

    template <class B> static void describe(B& b);

private:
    float initialAngle = 0;
    stage::Subscription touchDown_;
    stage::Subscription touchEnded_;
};

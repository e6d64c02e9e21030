#pragma once
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace stage {
class AudioSource;
class ParticleSystem;
class SceneObject;
} // namespace stage

// The car wash's sponge (on the sponge, a draggable item). Each new collision of the carried
// sponge with a car's "dirt" scrubs: foam, the scrubbing sound, and the dirt's alpha lowered
// by kScrub, so opaque dirt is gone after 13 separate touches (holding the sponge still
// scrubs once). When the dirt is gone the sponge leaves the finger and hides, and the shower
// comes out for the next step of the wash.
class sponge_car : public stage::Behaviour {
public:
    // Foam while scrubbing.
    stage::Ref<stage::ParticleSystem> soap_particles;
    // The shower tool, hidden until the dirt is gone; it has a 2D collider, an animator and
    // an Interactable.
    stage::Ref<stage::SceneObject> shower;
    // Scrubbing sound.
    stage::Ref<stage::AudioSource> sponge_sound;

    // Alpha one scrub takes off the dirt.
    static constexpr float kScrub = 0.08f;

    void onCollisionBegin(const stage::Contact& contact) override;
    // Stops the foam and the scrubbing sound.
    void onCollisionEnd(const stage::Contact& contact) override;

    template <class B> static void describe(B& b);

private:
    void stopScrubbing();
    void dirtGone(stage::SceneObject& dirt);
};

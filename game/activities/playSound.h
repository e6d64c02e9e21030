#pragma once
#include <memory>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace stage {
struct AudioClip;
class ParticleSystem;
} // namespace stage

// The looping sound of a thing being cleaned (on a puddle tagged "water", a cobweb tagged
// "web" or a patch of dirt named "dirt", each with a trigger). A matching tool entering the
// trigger (the collider "mopCollider" on water, "brushCollider" on a web, "sponge" on dirt)
// starts its loop on the SoundManager's loop channel, unless a cleaning loop already plays
// (GameManager::doOnce, shared by every cleaning object). Any collider leaving the trigger
// stops the loop and clears the flag.
class playSound : public stage::Behaviour {
public:
    std::shared_ptr<stage::AudioClip> mopping;
    std::shared_ptr<stage::AudioClip> brushing;
    std::shared_ptr<stage::AudioClip> sponging;
    // Optional foam, played with the sponging loop.
    stage::Ref<stage::ParticleSystem> foamPS;

    void onStart() override;
    void onTriggerBegin(stage::Collider2D& other) override;
    void onTriggerEnd(stage::Collider2D& other) override;
    // A scene left while this object's loop plays does not leave the shared flag set, which
    // would keep the next scene's first cleaning silent.
    void onDestroy() override;

    template <class B> static void describe(B& b);

    // The cleaning object whose loop plays now, if any.
    static inline stage::Ref<playSound> loopOwner_;

private:
    // Starts `clip` on the loop channel and sets the shared flag, unless the flag is set.
    bool startLoop(const std::shared_ptr<stage::AudioClip>& clip);

    bool doOnce = false;
};

#pragma once
#include <memory>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace stage {
class Animator;
class SpriteRenderer;
struct AnimationClip;
struct AudioClip;
struct Sprite;
} // namespace stage

// An object that shows its next look at every accepted tap: the next sprite of a list, or
// the next animation (the animator state named like the clip), starting over after the last.
class StateChangerObject : public stage::Behaviour {
public:
    // True: taps step through arrayOfSpritesToChangeWith; false: through arrayOfAnimatioinClips.
    bool isSpriteBased = false;
    std::vector<std::shared_ptr<stage::Sprite>> arrayOfSpritesToChangeWith;
    std::vector<std::shared_ptr<stage::AnimationClip>> arrayOfAnimatioinClips;
    // Played at every accepted tap, when set.
    std::shared_ptr<stage::AudioClip> tappingSound;
    // Index of the entry the next tap shows; an index past the list shows entry 0.
    int touchCount = 0;

    // Tap guard, then the next look.
    void StartActivity();
    // Releases the camera lock.
    void StopActivity();

    // Takes the own sprite renderer and animator; moves the object to "TappableObject".
    void onStart() override;

    template <class B> static void describe(B& b);

private:
    stage::Ref<stage::SpriteRenderer> mySpriteRenderer;
    stage::Ref<stage::Animator> myAnimator;
};

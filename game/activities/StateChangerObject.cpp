/*
 * Steps an object through a list of looks, one for each accepted tap. onStart stores the renderer
 * and animator, and StartActivity uses one of them, depending on isSpriteBased. Both modes share
 * touchCount, which is brought back into range just before it is used and raised afterwards. The
 * tap guard sets the camera lock and StopActivity releases it.
 */
#include "game/activities/StateChangerObject.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/content/describe.h"
#include "engine/render/sprite_renderer.h"
#include "game/activities/TapGuard.h"
#include "game/core/SoundManager.h"
#include "game/core/TapActivities.h"
#include "game/scenery/CameraController.h"

void StateChangerObject::onStart() {
    mySpriteRenderer = object().getComponent<stage::SpriteRenderer>();
    myAnimator = object().getComponent<stage::Animator>();
    object().setLayerByName("TappableObject");
}

void StateChangerObject::StartActivity() {
    // Must stay first: a refused tap then makes no sound and does not use up a look.
    if (!TapGuardAccepts(*this)) return;
    if (tappingSound)
        if (SoundManager* sound = SoundManager::instance.get()) sound->PlayEffect(tappingSound);
    // A negative count from a scene file starts over like one past the end.
    if (isSpriteBased) {
        // With three sprites, taps at counts 0, 1 and 2 show each in turn and leave 3, so the
        // fourth tap starts over at 0. An empty list also gives 0, and the check below keeps that
        // from being used as an index.
        if (touchCount < 0 || touchCount >= static_cast<int>(arrayOfSpritesToChangeWith.size())) touchCount = 0;
        if (auto* look = mySpriteRenderer.get(); look && !arrayOfSpritesToChangeWith.empty())
            look->sprite = arrayOfSpritesToChangeWith[touchCount];
    } else {
        if (touchCount < 0 || touchCount >= static_cast<int>(arrayOfAnimatioinClips.size())) touchCount = 0;
        // An empty entry in the list plays nothing, but its tap still counts.
        if (auto* animator = myAnimator.get(); animator && !arrayOfAnimatioinClips.empty())
            if (const auto& clip = arrayOfAnimatioinClips[touchCount]) animator->Play(clip->name);
    }
    // May leave the count equal to the list's size; the next tap wraps it.
    ++touchCount;
}

void StateChangerObject::StopActivity() { CameraController::stop = false; }

template <class B> void StateChangerObject::describe(B& b) {
    b.field("isSpriteBased", &StateChangerObject::isSpriteBased);
    b.field("arrayOfSpritesToChangeWith", &StateChangerObject::arrayOfSpritesToChangeWith);
    b.field("arrayOfAnimatioinClips", &StateChangerObject::arrayOfAnimatioinClips);
    b.field("tappingSound", &StateChangerObject::tappingSound);
    b.field("touchCount", &StateChangerObject::touchCount);
    b.state("mySpriteRenderer", &StateChangerObject::mySpriteRenderer);
    b.state("myAnimator", &StateChangerObject::myAnimator);
    b.op("StartActivity", &StateChangerObject::StartActivity);
    b.op("StopActivity", &StateChangerObject::StopActivity);
}

STAGE_REGISTER(StateChangerObject)
PLAYHOUSE_TAP_ACTIVITY(StateChangerObject)

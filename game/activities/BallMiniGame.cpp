/*
 * Runs a jump whose end arrives through the tween's completion callback, not through an update
 * method. StartActivity sets the camera lock, switches the ball's parts off and marks it jumping;
 * the callback undoes the last two, while the lock stays until StopActivity.
 */
#include "game/activities/BallMiniGame.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/content/describe.h"
#include "engine/physics/collider.h"
#include "engine/runtime.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/SoundManager.h"
#include "game/core/TapActivities.h"
#include "game/scenery/CameraController.h"
#include "game/shell/EnableDisableItems.h"

void BallMiniGame::StartActivity() {
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayEffect(ballSound);
    CameraController::stop = true;
    setParts(false);
    jumping_ = true;
    // The ball may be gone when the tween completes, so the callback holds a Ref and looks it up
    // again instead of capturing this.
    stage::Ref<BallMiniGame> self = this;
    stage::jumpTo(object(), transform().position(), kJumpHeight, 1, kJumpTime).onComplete([self] {
        if (BallMiniGame* ball = self.get()) {
            ball->setParts(true);
            ball->jumping_ = false;
        }
    });
}

void BallMiniGame::StopActivity() { CameraController::stop = false; }

void BallMiniGame::setParts(bool on) {
    // Either component may be absent; the other is still switched.
    if (auto* collider = object().getComponent<stage::Collider2D>()) EnableDisableItems::setTapCollider(*collider, on);
    if (auto* animator = object().getComponent<stage::Animator>()) animator->setEnabled(on);
}

template <class B> void BallMiniGame::describe(B& b) {
    b.field("ballSound", &BallMiniGame::ballSound);
    b.state("jumping_", &BallMiniGame::jumping_);
    b.op("StartActivity", &BallMiniGame::StartActivity);
    b.op("StopActivity", &BallMiniGame::StopActivity);
}

STAGE_REGISTER(BallMiniGame)
PLAYHOUSE_TAP_ACTIVITY(BallMiniGame)

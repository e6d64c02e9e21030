/*
 * Plays an instrument on a tap and, when its show ends, moves the hidden number game forward. The
 * steps form a chain: PlayAgain counts and raises the number, numberRisen then picks either
 * DisableNumber or CassetteUnlock, and CassetteUnlock leads to RetractCamera. The count and the
 * unlock live in the persistent store, not in the instrument, so all instruments share them and
 * they outlast a visit. Tween callbacks hold references and test them, because the objects may be
 * gone when a tween ends.
 */
#include "game/activities/PlayDrumSoundScript.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/content/describe.h"
#include "engine/device/install.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/time/delayed_calls.h"
#include "engine/tween/color_tweens.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/core/TapActivities.h"
#include "game/scenery/CameraController.h"
#include "game/shell/EnableDisableItems.h"

namespace {

constexpr const char* kCountKey = "InstrumentPlayed";

void playEffect(const std::shared_ptr<stage::AudioClip>& clip) {
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayEffect(clip);
}

} // namespace

// Returns null when the run has no device services, and logs that once per instrument. Callers
// must test the result; they then leave the number game alone while sound, animation and particles
// still work.
stage::PersistentStore* PlayDrumSoundScript::store() {
    if (auto* services = runtime().system<stage::DeviceServices>()) return &services->store;
    if (!toldNoStore_) {
        toldNoStore_ = true;
        runtime().log.write("PlayDrumSoundScript: no persistent store in this run, the number game is off");
    }
    return nullptr;
}

// Built from the object's name, so participating instruments need distinct names: two with the
// same name would share one key and count as one after a reload. Renaming an instrument makes it
// count afresh.
std::string PlayDrumSoundScript::countedKey() const { return object().name + " isForHiddenGame"; }

void PlayDrumSoundScript::onStart() {
    stage::PersistentStore* kept = store();
    if (!kept) return;
    // The scene's key becomes 1 with the first instrument counted. Until then the saved flag
    // stands; afterwards the instrument's own key decides, so one not yet played can still be
    // counted.
    if (isForHiddenGame && kept->get(runtime().scenes().activeSceneName()) == 1)
        isForHiddenGame = kept->get(countedKey()) != 1;
    // A game won in an earlier visit keeps its reward.
    if (stage::SceneObject* cassette = cassettePlayer.get(); cassette && kept->get(cassette->name) != 0)
        showCassetteUnlocked();
}

// Used both at the start for a reward won earlier and at the end of the unlock show. Full white
// draws the sprite in its own colours. A missing sprite or button only skips that part.
void PlayDrumSoundScript::showCassetteUnlocked() {
    stage::SceneObject* cassette = cassettePlayer.get();
    if (!cassette) return;
    if (auto* look = cassette->getComponent<stage::SpriteRenderer>()) look->color = {1, 1, 1, 1};
    if (stage::Transform* button = cassette->transform().child(0))
        if (auto* collider = button->object().getComponent<stage::Collider2D>())
            EnableDisableItems::setTapCollider(*collider, true);
}

void PlayDrumSoundScript::StartActivity() {
    CameraController::stop = true;
    playEffect(instrumentSound);
    // PlayAgain is what turns this collider on again, so the show of an instrument that is not
    // continuous must end by calling it.
    if (!isContinous)
        if (auto* collider = object().getComponent<stage::Collider2D>()) EnableDisableItems::setTapCollider(*collider, false);
    if (hasAnimaton)
        if (auto* animator = object().getComponent<stage::Animator>()) {
            animator->Rebind();
            if (instrumentAnimation) animator->Play(instrumentAnimation->name);
        }
    if (hasParticleSystem)
        if (auto* ps = instrumentPS.get()) ps->Play();
}

void PlayDrumSoundScript::StopActivity() { CameraController::stop = false; }

// Restoring the tap area and stopping the particles come before the game checks, because they are
// needed after every show, not only the first.
void PlayDrumSoundScript::PlayAgain() {
    if (auto* collider = object().getComponent<stage::Collider2D>()) EnableDisableItems::setTapCollider(*collider, true);
    if (hasParticleSystem)
        if (auto* ps = instrumentPS.get()) ps->Stop();
    if (!isForHiddenGame) return;
    stage::PersistentStore* kept = store();
    if (!kept) return;

    // Cleared before the number starts to rise, so another show ending during the rise cannot
    // count the instrument twice.
    isForHiddenGame = false;
    // The old count selects the picture and the new one is stored: the fifth instrument reads 4,
    // shows numberSprite[4] and stores 5.
    const int counted = kept->get(kCountKey);
    stage::SceneObject* shown = number.get();
    auto* look = shown ? shown->getComponent<stage::SpriteRenderer>() : nullptr;
    // A count past the pictures (more instruments than pictures) keeps the number's picture.
    if (look && counted >= 0 && counted < static_cast<int>(numberSprite.size())) look->sprite = numberSprite[counted];
    kept->set(kCountKey, counted + 1);
    kept->set(countedKey(), 1);
    kept->set(runtime().scenes().activeSceneName(), 1);

    // Without a number object there is nothing to raise, so the next step runs at once and the
    // game still advances.
    if (!shown) return numberRisen();
    shown->setActive(true);
    const stage::Vec3 at = shown->transform().position();
    stage::Ref<PlayDrumSoundScript> self = this;
    stage::moveTo(*shown, {at.x, at.y + 1, 0}, GameManager::gameSpeed + 0.5f).onComplete([self] {
        if (PlayDrumSoundScript* instrument = self.get()) instrument->numberRisen();
    });
}

void PlayDrumSoundScript::numberRisen() {
    playEffect(numberSound);
    stage::PersistentStore* kept = store();
    if (!kept) return;
    // The count already includes this instrument. At 4 the number just fades after a second; at 5
    // the test fails and the unlock begins.
    if (kept->get(kCountKey) < kInstrumentsToUnlock) {
        stage::invoke(*this, "DisableNumber", 1);
        return;
    }
    stage::SceneObject* cassette = cassettePlayer.get();
    if (!cassette || kept->get(cassette->name) != 0) return;
    // Stored before the show starts, so another number arriving later cannot start a second
    // unlock, and leaving during the show keeps the reward for the next onStart.
    kept->set(cassette->name, 1);
    if (EnableDisableItems* lock = EnableDisableItems::instance.get()) {
        lock->EnableInteractiveItems();
        lock->DisableInteractiveItems();
    }
    stage::invoke(*this, "CassetteUnlock", 1);
}

// The object is made inactive only once the fade has ended, as doing it earlier would cut the fade
// off. The callback needs just the number object, so it holds that and not the instrument.
void PlayDrumSoundScript::fadeNumberOut() {
    stage::SceneObject* shown = number.get();
    auto* look = shown ? shown->getComponent<stage::SpriteRenderer>() : nullptr;
    if (!look) return;
    stage::Ref<stage::SceneObject> target = shown;
    stage::fadeTo(*look, 0, GameManager::gameSpeed).onComplete([target] {
        if (stage::SceneObject* o = target.get()) o->setActive(false);
    });
}

void PlayDrumSoundScript::DisableNumber() { fadeNumberOut(); }

void PlayDrumSoundScript::CassetteUnlock() {
    fadeNumberOut();
    stage::Camera* camera = stage::Camera::main(runtime());
    stage::SceneObject* cassette = cassettePlayer.get();
    if (!camera || !cassette) return RetractCamera();
    stage::SceneObject& view = camera->object();
    // Has to be saved before the tween moves the camera, since RetractCamera uses it as the way
    // back.
    previousPosition = view.transform().position();
    // Only x follows the cassette player. With the player at x 12 and the camera at y 1, the
    // target is (12, 1, -10).
    const stage::Vec3 target{cassette->transform().position().x, previousPosition.y, -10};
    stage::Ref<PlayDrumSoundScript> self = this;
    stage::moveTo(view, target, GameManager::gameSpeed).onComplete([self] {
        PlayDrumSoundScript* instrument = self.get();
        if (!instrument) return;
        stage::SceneObject* player = instrument->cassettePlayer.get();
        if (stage::ParticleSystem* effect = instrument->cassetteUnlock.get(); effect && player) {
            effect->transform().setPosition(player->transform().position());
            effect->Play();
        }
        playEffect(instrument->cassetteUnlockSound);
        // Only the look changes here; the player's button stays as it is until RetractCamera has
        // finished.
        if (player)
            if (auto* look = player->getComponent<stage::SpriteRenderer>()) look->color = {1, 1, 1, 1};
        stage::invoke(*instrument, "RetractCamera", 1);
    });
}

void PlayDrumSoundScript::RetractCamera() {
    stage::Ref<PlayDrumSoundScript> self = this;
    // Shared by both endings: called directly when there is no camera to move, otherwise when the
    // camera has arrived. Interaction is therefore not released while the camera is still
    // travelling.
    auto release = [self] {
        PlayDrumSoundScript* instrument = self.get();
        if (!instrument) return;
        if (EnableDisableItems* lock = EnableDisableItems::instance.get()) lock->EnableInteractiveItems();
        instrument->showCassetteUnlocked();
    };
    stage::Camera* camera = stage::Camera::main(runtime());
    if (!camera) return release();
    stage::moveTo(camera->object(), previousPosition, GameManager::gameSpeed).onComplete(release);
}

template <class B> void PlayDrumSoundScript::describe(B& b) {
    b.field("instrumentAnimation", &PlayDrumSoundScript::instrumentAnimation);
    b.field("instrumentSound", &PlayDrumSoundScript::instrumentSound);
    b.field("instrumentPS", &PlayDrumSoundScript::instrumentPS);
    b.field("cassettePlayer", &PlayDrumSoundScript::cassettePlayer);
    b.field("number", &PlayDrumSoundScript::number);
    b.field("numberSprite", &PlayDrumSoundScript::numberSprite);
    b.field("numberSound", &PlayDrumSoundScript::numberSound);
    b.field("cassetteUnlockSound", &PlayDrumSoundScript::cassetteUnlockSound);
    b.field("cassetteUnlock", &PlayDrumSoundScript::cassetteUnlock);
    b.field("hasAnimaton", &PlayDrumSoundScript::hasAnimaton);
    b.field("hasParticleSystem", &PlayDrumSoundScript::hasParticleSystem);
    b.field("isContinous", &PlayDrumSoundScript::isContinous);
    b.field("isForHiddenGame", &PlayDrumSoundScript::isForHiddenGame);
    b.state("previousPosition", &PlayDrumSoundScript::previousPosition);
    b.op("StartActivity", &PlayDrumSoundScript::StartActivity);
    b.op("StopActivity", &PlayDrumSoundScript::StopActivity);
    b.op("PlayAgain", &PlayDrumSoundScript::PlayAgain);
    // This name and the two below are also the strings passed to stage::invoke, so each must match
    // its call.
    b.op("DisableNumber", &PlayDrumSoundScript::DisableNumber);
    b.op("CassetteUnlock", &PlayDrumSoundScript::CassetteUnlock);
    b.op("RetractCamera", &PlayDrumSoundScript::RetractCamera);
}

STAGE_REGISTER(PlayDrumSoundScript)
PLAYHOUSE_TAP_ACTIVITY(PlayDrumSoundScript)

/*
 * Decides at a scene change whether an ad is due, and exposes the shared static record to the
 * engine and to the process-wide reset. ShowAdsOnScene first reads the stored opt-out, then counts
 * calls in sceneCounter, and at maxSceneCounter turns the network reachability into showAds.
 * Because these values are static, the count runs on across scenes and across GameManager objects.
 * describe publishes the statics through recordField and the per-object members through member
 * pointers.
 */
#include "game/core/GameManager.h"

#include "engine/content/describe.h"
#include "engine/device/install.h"
#include "engine/runtime.h"
#include "game/core/GameStatics.h"

// The newest object takes the reference over without looking at an earlier one.
void GameManager::onCreate() { instance = this; }

void GameManager::ShowAdsOnScene() {
    stage::Runtime& rt = runtime();
    auto* services = rt.system<stage::DeviceServices>();
    // Checked before the counter, so calls made while the key is set do not bring the next
    // decision closer. Without device services the key cannot be read and counting goes on.
    if (services && services->store.get("DisableAds") != 0) {
        showAds = false;
        return;
    }
    // With maxSceneCounter 2 and the counter at 0, two calls raise it to 1 and 2, and the third
    // decides and returns it to 0. The default maximum of 0 makes each call a decision.
    if (sceneCounter == maxSceneCounter) {
        // Without device services nothing can report a network; no ad is due.
        if (!services) rt.log.writeOnce("GameManager: no device services in this run, the network reads as unreachable");
        // Any reachability other than None counts as a network, whatever its kind.
        showAds = services && services->device.networkReachability() != stage::NetworkReachability::None;
        sceneCounter = 0;
    } else {
        // A counting call leaves showAds as it was; within this method only a decision or the
        // opt-out writes it.
        ++sceneCounter;
    }
}

namespace {
// The static record is run state of the whole process: it shows in dumps, but a scene load
// never touches it, so a scene file may not set it. Clones copy nothing new since every copy
// reads and writes the same value.
template <class B, class V> void recordField(B& b, const char* name, V* value) {
    // Both lambdas ignore the GameManager they are given and go through the captured pointer,
    // which stays valid because it points at a static field.
    b.template stateProperty<V>(
        name, [value](const GameManager&) { return *value; }, [value](GameManager&, const V& v) { *value = v; });
}
} // namespace

// The address of a static field is a plain pointer, not a member pointer, so the statics need
// recordField, while activeScene and car_count can be named directly.
template <class B> void GameManager::describe(B& b) {
    recordField(b, "showAds", &showAds);
    recordField(b, "showAdsOnHome", &showAdsOnHome);
    recordField(b, "rateUsActive", &rateUsActive);
    recordField(b, "gamePaused", &gamePaused);
    recordField(b, "doOnce", &doOnce);
    recordField(b, "enableTouchCondition", &enableTouchCondition);
    b.field("activeScene", &GameManager::activeScene);
    recordField(b, "gameSpeed", &gameSpeed);
    recordField(b, "bgMusicVolume", &bgMusicVolume);
    recordField(b, "musicState", &musicState);
    recordField(b, "soundState", &soundState);
    recordField(b, "musicValue", &musicValue);
    recordField(b, "soundValue", &soundValue);
    recordField(b, "disableVibration", &disableVibration);
    recordField(b, "stopEscacpe", &stopEscacpe);
    recordField(b, "homeBtn", &homeBtn);
    recordField(b, "wheel_rotate", &wheel_rotate);
    recordField(b, "sceneCounter", &sceneCounter);
    recordField(b, "maxSceneCounter", &maxSceneCounter);
    b.state("car_count", &GameManager::car_count);
    b.op("ShowAdsOnScene", &GameManager::ShowAdsOnScene);
}

// The reset list below starts with instance, so resetGameStatics() empties that reference too; it
// stays empty until another GameManager is created.
STAGE_REGISTER(GameManager)
PLAYHOUSE_STATICS(GameManager,
                  GameManager::instance,
                  GameManager::showAds,
                  GameManager::showAdsOnHome,
                  GameManager::rateUsActive,
                  GameManager::animationComplete,
                  GameManager::mobAdsInitialized,
                  GameManager::showBanner,
                  GameManager::gamePaused,
                  GameManager::showPopUp,
                  GameManager::skip,
                  GameManager::isBannerHide,
                  GameManager::doOnce,
                  GameManager::enableTouchCondition,
                  GameManager::isDoorOpened,
                  GameManager::lidOff,
                  GameManager::tempMusicValue,
                  GameManager::cameraAspect,
                  GameManager::defaultCameraAspect,
                  GameManager::gameSpeed,
                  GameManager::bgMusicVolume,
                  GameManager::sortingOrder,
                  GameManager::reductionOffset,
                  GameManager::addOffset,
                  GameManager::musicState,
                  GameManager::soundState,
                  GameManager::musicValue,
                  GameManager::soundValue,
                  GameManager::disableVibration,
                  GameManager::minigameName,
                  GameManager::dishName,
                  GameManager::buttonIndex,
                  GameManager::sceneToReturnTo,
                  GameManager::currentSceneToReturnTo,
                  GameManager::sceneRepeated,
                  GameManager::coins,
                  GameManager::miniGameComplete,
                  GameManager::miniGameCompleteFromDropDownMenu,
                  GameManager::cameFromDropDownMenu,
                  GameManager::cameFromSelectionScene,
                  GameManager::cameFromMainMenuScene,
                  GameManager::restingTime,
                  GameManager::minigameOfNewButtonPressed,
                  GameManager::cameraPreviousPosition,
                  GameManager::foodMinigamePlayed,
                  GameManager::firstTimeLetter,
                  GameManager::letterCount,
                  GameManager::numberOfScenes,
                  GameManager::sceneArray,
                  GameManager::isInitialized,
                  GameManager::stopEscacpe,
                  GameManager::homeBtn,
                  GameManager::wheel_rotate,
                  GameManager::sceneCounter,
                  GameManager::maxSceneCounter,
                  GameManager::mapSelected)

/*
 * Turns a tap into a scene change: StartActivity does the immediate part and starts NextScene,
 * which waits, fades and hands the number to LoadingScene. The room lock is taken first and not
 * released here, because the room is being left.
 */
#include "game/shell/GoToNewSceneScript.h"

#include <string>

#include "engine/content/describe.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/core/TapActivities.h"
#include "game/shell/EnableDisableItems.h"
#include "game/shell/LoadingScene.h"
#include "game/shell/ScreenFader.h"

void GoToNewSceneScript::StartActivity() {
    if (auto* lock = EnableDisableItems::instance.get()) lock->DisableInteractiveItems();
    if (auto* sound = SoundManager::instance.get()) sound->PlayEffect(sound->buttonClick);
    if (auto* game = GameManager::instance.get()) game->ShowAdsOnScene();
    // The number goes in by value, so the sequence keeps the one from the moment of the tap.
    startSequence(*this, NextScene(sceneNumber));
}

stage::Sequence GoToNewSceneScript::NextScene(int target) {
    co_await stage::waitSeconds(0.01f);
    if (auto* sound = SoundManager::instance.get()) sound->PlayEffect(sceneChangeSound);
    // FadeOut starts the fade and returns its length, so the load is requested once that time has
    // passed.
    co_await stage::waitRealSeconds(ScreenFader::FadeOut());
    LoadingScene::LoadScene(runtime(), target);
}

namespace {
// A door that leads nowhere would leave the child on a loading screen for good.
std::string checkSceneNumber(const int& number) {
    if (LoadingScene::isSceneNumber(number)) return "";
    // The upper bound comes from the scene table, so the message follows its size: six entries
    // give 5.
    return "sceneNumber " + std::to_string(number) + " is not a scene: expected 0 to " +
           std::to_string(LoadingScene::kScenes.size() - 1);
}
} // namespace

template <class B> void GoToNewSceneScript::describe(B& b) {
    b.checkedField("sceneNumber", &GoToNewSceneScript::sceneNumber, checkSceneNumber);
    b.field("sceneChangeSound", &GoToNewSceneScript::sceneChangeSound);
    b.field("buttonClickSound", &GoToNewSceneScript::buttonClickSound);
    b.op("StartActivity", &GoToNewSceneScript::StartActivity);
}

STAGE_REGISTER(GoToNewSceneScript)
PLAYHOUSE_TAP_ACTIVITY(GoToNewSceneScript)

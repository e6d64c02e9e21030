/*
 * Sends both arrows down one path: a handler picks its sequence, leave runs the ad pacing, takes
 * the room lock and starts the sequence, and GoTo waits, fades and asks LoadingScene for the
 * scene. The lock is not released here, because the room is being left.
 */
#include "game/shell/Left_Side_NextBtns.h"

#include "engine/content/describe.h"
#include "game/ads/AdsNetwork.h"
#include "game/core/GameManager.h"
#include "game/shell/EnableDisableItems.h"
#include "game/shell/LoadingScene.h"
#include "game/shell/ScreenFader.h"

void Left_Side_NextBtns::onStart() {
    if (auto* ads = AdsNetwork::instance.get()) ads->ShowBanner();
}

void Left_Side_NextBtns::leave(stage::Sequence road) {
    if (auto* game = GameManager::instance.get()) game->ShowAdsOnScene();
    if (auto* lock = EnableDisableItems::instance.get()) lock->DisableInteractiveItems();
    startSequence(*this, std::move(road));
}

void Left_Side_NextBtns::backBtn() { leave(Back()); }
void Left_Side_NextBtns::NextkBtn() { leave(Next()); }

stage::Sequence Left_Side_NextBtns::Back() { co_await GoTo(1); }
stage::Sequence Left_Side_NextBtns::Next() { co_await GoTo(3); }

stage::Sequence Left_Side_NextBtns::GoTo(int sceneNumber) {
    co_await stage::waitSeconds(0.8f);
    // The call starts the fade and its result is the time to wait, so the two cannot drift apart.
    co_await stage::waitRealSeconds(ScreenFader::FadeOut());
    LoadingScene::LoadScene(runtime(), sceneNumber);
}

template <class B> void Left_Side_NextBtns::describe(B& b) {
    b.op("backBtn", &Left_Side_NextBtns::backBtn);
    b.op("NextkBtn", &Left_Side_NextBtns::NextkBtn);
}

STAGE_REGISTER(Left_Side_NextBtns)

/*
 * Bridges two scenes: LoadScene stores the target in the static SceneNumber and requests the
 * loading scene, whose onStart builds the target ahead and lists its textures. While the bar
 * fills, onUpdate warms some textures each frame and shows an ad that is due. The first full bar
 * sets barFilled and calls goToNextScene, which installs the built scene or requests a load by
 * name; later frames watch for a failed load. The message is typed alongside by its own sequence.
 */
#include "game/shell/LoadingScene.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/content/describe.h"
#include "game/core/GameStatics.h"
#include "engine/render/renderer.h"
#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_warmup.h"
#include "game/ads/AdsNetwork.h"
#include "game/core/GameManager.h"
#include "game/shell/ScreenFader.h"

void LoadingScene::LoadScene(stage::Runtime& rt, int sceneNumber) {
    // Static, because the LoadingScene that reads it in onStart is created with the scene
    // requested next.
    SceneNumber = sceneNumber;
    rt.scenes().requestLoad(std::string(kSceneName));
}

void LoadingScene::goToNextScene() {
    runtime().log.write(".....................Loading The Desired Scene.....................");
    // Leaving here keeps requested_ empty, which also keeps fallBackIfLoadFailed idle.
    if (!isSceneNumber(SceneNumber)) return;
    requested_ = std::string(kScenes[static_cast<std::size_t>(SceneNumber)]);
    // The prepared scene is used only if SceneNumber still names it, as the static may have been
    // set again since onStart.
    if (next_ && nextNumber_ == SceneNumber) runtime().scenes().requestInstall(std::move(next_));
    else runtime().scenes().requestLoad(requested_);
}

void LoadingScene::fallBackIfLoadFailed() {
    // Nothing to do before a request, after the one fallback, or while a load is still running.
    if (requested_.empty() || fellBack_ || runtime().scenes().loadPending()) return;
    const auto& error = runtime().scenes().lastLoadError();
    // If the main menu itself failed, asking for it again would only repeat the failure.
    if (!error || requested_ == kScenes[0]) return;
    // A scene that cannot be loaded (missing or broken file) must not leave the child on
    // the loading screen for good: the main menu is always a way on.
    fellBack_ = true;
    runtime().log.write("LoadingScene: " + requested_ + " could not be loaded, going to the main menu instead");
    requested_ = std::string(kScenes[0]);
    runtime().scenes().requestLoad(requested_);
}

void LoadingScene::onCreate() {
    if (auto* ads = AdsNetwork::instance.get()) ads->ShowBanner();
}

void LoadingScene::onStart() {
    for (auto& image : LoadingBar)
        if (auto* i = image.get()) i->setFillAmount(0);
    barFilled = false;
    // A fill rate per second, not a duration: at 0.3 the bar is full after about 3.3 s and reaches
    // the half that triggers an ad after about 1.7 s.
    LoadingTime = 0.3f;
    objective_text = GameManager::showAds || GameManager::showAdsOnHome ? " LOADING AD\nPLEASE WAIT..."
                                                                        : " LOADING\nPLEASE WAIT...";
    interstitialLoaded = false;
    // The original volume is kept apart so that startTypingTick scales it afresh instead of
    // scaling an already scaled value.
    if (auto* tick = typingSound_.get()) typingVolume_ = tick->volume;
    // Started after the message is chosen: its first wait ends before it reads it.
    startSequence(*this, TypeText());
    prepareNextScene();
}

void LoadingScene::prepareNextScene() {
    if (!isSceneNumber(SceneNumber)) return;
    // A scene that cannot be built is left to the load, which reports it.
    std::optional<stage::ContentError> error;
    next_ = runtime().scenes().build(kScenes[static_cast<std::size_t>(SceneNumber)], error);
    if (!next_) return;
    nextNumber_ = SceneNumber;
    if (auto* renderer = runtime().system<stage::Renderer>())
        warmups_ = stage::worldTextureNeeds(*next_, renderer->screenSize());
    if (auto* ui = runtime().system<stage::EventSystem>()) {
        auto screen = stage::screenTextureNeeds(*next_, ui->view());
        warmups_.insert(warmups_.end(), screen.begin(), screen.end());
    }
}

void LoadingScene::warmNextScene() {
    auto* renderer = runtime().system<stage::Renderer>();
    if (!renderer) return;
    // warmed_ carries over between frames, so each call resumes where the last one stopped. At 2
    // per frame, five textures would take three frames.
    for (std::size_t n = 0; n < kWarmupsPerFrame && warmed_ < warmups_.size(); ++n)
        stage::warmTexture(renderer->textures(), warmups_[warmed_++]);
}

stage::Sequence LoadingScene::TypeText() {
    co_await stage::waitSeconds(0.2f);
    // The loop below is suspended between letters, so it walks this member copy and a change to
    // objective_text cannot disturb it.
    message = objective_text;
    if (auto* label = textComp.get()) label->text.clear();
    startTypingTick();
    for (char c : message) {
        // Looked up again for each letter, because the label may go away during a wait.
        if (auto* label = textComp.get()) label->text += c;
        co_await stage::waitSeconds(letterPause);
    }
    if (auto* tick = typingSound_.get()) tick->Stop();
}

void LoadingScene::startTypingTick() {
    auto* tick = typingSound_.get();
    // The loading screen has no settings of its own: the tick follows the sound setting the
    // house views leave in the record, off when sound is switched off or turned down to 0.
    const float level = GameManager::soundState ? GameManager::soundValue : 0.f;
    if (!tick || level <= 0) return;
    tick->volume = typingVolume_ * level;
    tick->Play();
}

void LoadingScene::onUpdate() {
    // Checked before the bars, so the first look at the load comes one frame after goToNextScene
    // requested it.
    if (barFilled) fallBackIfLoadFailed();
    else warmNextScene();
    const float frameTime = runtime().clock.deltaTime;
    for (auto& ref : LoadingBar) {
        stage::UiImage* image = ref.get();
        if (!image) continue;
        const float fill = image->fillAmount;
        // fill is the value from before this step, so a bar that becomes full now is shown as such
        // first and leaves on the next frame.
        if (fill < 1) {
            image->setFillAmount(fill + LoadingTime * frameTime);
            if (image->fillAmount * 100 >= 50) {
                if (GameManager::showAds) {
                    runtime().log.write("Enter Show ADs ");
                    // Cleared along with the request, so that later frames and further bars do not
                    // ask for the same ad again. With both flags set, showAds is served first and
                    // showAdsOnHome on the next pass.
                    GameManager::showAds = false;
                    if (auto* ads = AdsNetwork::instance.get()) ads->ShowInterstitial();
                } else if (GameManager::showAdsOnHome) {
                    runtime().log.write("Enter Show ADs On Home");
                    GameManager::showAdsOnHome = false;
                    if (auto* ads = AdsNetwork::instance.get()) ads->ShowInterstitial();
                }
            }
        } else if (!barFilled) {
            // Set by the first bar found full; with several bars the others skip this branch, and
            // the scene is requested once.
            barFilled = true;
            if (auto* ads = AdsNetwork::instance.get()) ads->HideBanner();
            if (auto* fader = ScreenFader::instance.get()) fader->FadingDirection = 1;
            goToNextScene();
        }
        // Every bar writes the same label, so the last one in the list decides the text. The value
        // is rounded, not cut: a fill of 0.456 shows 46%.
        if (auto* label = percentageText.get())
            label->text = std::to_string(static_cast<int>(std::lround(image->fillAmount * 100))) + "%";
    }
}

template <class B> void LoadingScene::describe(B& b) {
    b.field("letterPause", &LoadingScene::letterPause);
    b.field("textComp", &LoadingScene::textComp);
    b.field("LoadingBar", &LoadingScene::LoadingBar);
    b.field("percentageText", &LoadingScene::percentageText);
    b.field("typingSound_", &LoadingScene::typingSound_);
    b.field("objective_text", &LoadingScene::objective_text);
    b.field("barFilled", &LoadingScene::barFilled);
    b.op("goToNextScene", &LoadingScene::goToNextScene);
}

STAGE_REGISTER(LoadingScene)
PLAYHOUSE_STATICS(LoadingScene, LoadingScene::SceneNumber, LoadingScene::showVideoAd)

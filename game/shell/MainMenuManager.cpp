/*
 * Sets up the app when the main menu starts, then turns button presses into actions. onStart
 * settles the device, the music, the saved settings, the policy panel and the ads in that order.
 * Playbtn hands over to the PLay sequence, which waits, fades and asks LoadingScene for scene 1.
 * Two static flags are shared with other classes: SettingHandler::isDrag makes the handlers other
 * than ExitButtonPressed return at once, and GameManager::stopEscacpe goes false when the policy
 * panel opens and true when it is confirmed.
 */
#include "game/shell/MainMenuManager.h"

#include "engine/audio/audio_source.h"
#include "engine/content/describe.h"
#include "game/core/GameStatics.h"
#include "engine/device/install.h"
#include "engine/device/store_link.h"
#include "engine/input/input.h"
#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "game/ads/AdsNetwork.h"
#include "game/core/GameManager.h"
#include "game/shell/EnableDisableItems.h"
#include "game/shell/LoadingScene.h"
#include "game/shell/ParentalGate.h"
#include "game/shell/ScreenFader.h"
#include "game/shell/SettingHandler.h"
#include "game/shell/SettingsMemory.h"

namespace {
// Disables just the Button component, so the object stays visible; an empty handle or an object
// without a button is skipped.
void disableButton(const stage::Ref<stage::SceneObject>& o) {
    if (auto* obj = o.get())
        if (auto* button = obj->getComponent<stage::Button>()) button->setEnabled(false);
}
const char* boolText(bool b) { return b ? "True" : "False"; }
} // namespace

void MainMenuManager::onStart() {
    stage::Runtime& rt = runtime();
    auto* services = rt.system<stage::DeviceServices>();
    if (services) services->device.keepAwake(true);
    if (auto* input = rt.system<stage::Input>()) input->multiTouchEnabled = false;

    // A return to the menu brings a new music object while the one kept from the earlier visit
    // still lives. The old one is destroyed before bgMusic is overwritten, because afterwards this
    // handle no longer reaches it. The comparison keeps a menu from destroying its own music.
    if (auto* old = bgMusic.get(); old && old != bgMusicInstance.get()) rt.scenes().destroy(old);
    bgMusic = bgMusicInstance;
    if (auto* music = bgMusicInstance.get()) rt.scenes().keepAcrossLoads(music);

    setActive(ExitPopBg, false);
    setActive(blackTexture, false);

    // Comes before the volume is read from GameManager, so that a restored music state counts.
    // Music off means volume 0, not a stopped source.
    SettingsMemory::restore(rt);
    if (auto* music = bgMusicInstance.get())
        if (auto* source = music->getComponent<stage::AudioSource>())
            source->volume = GameManager::musicState ? GameManager::bgMusicVolume : 0.f;

    // The stored key marks that the first run is over. Without device services nothing can be
    // stored, so the policy panel then opens at every start of the menu.
    if (services && services->store.has("AdsPopUp")) {
        GameManager::stopEscacpe = true;
    } else {
        if (services) services->store.set("AdsPopUp", 1);
        setActive(playPolicyPanel, true);
        setActive(exitPopUp, true);
        GameManager::stopEscacpe = false;
    }
    if (services) services->store.set("ConsentSet", 1);

    if (auto* ads = AdsNetwork::instance.get()) {
        ads->InitializeAds();
        ads->ShowBanner();
    }
}

void MainMenuManager::Playbtn() {
    if (SettingHandler::isDrag) return;
    runtime().log.write(std::string("Show Ads On Home: ") + boolText(GameManager::showAdsOnHome));
    runtime().log.write(std::string("Show Ads: ") + boolText(GameManager::showAds));
    setActive(SettinBtn, false);
    if (auto* game = GameManager::instance.get()) game->ShowAdsOnScene();
    // The sequence goes on after this handler returns, so the buttons are disabled for its
    // duration: another press of play would start a second PLay and ask for the scene twice.
    startSequence(*this, PLay());
    disableButton(play);
    disableButton(policyPanel);
    disableButton(RateBTN);
}

// FadeOut is called when the first wait has ended; it starts the cover and returns the seconds to
// wait. With a FadingSpeed of 0.8 the load is asked for about 0.8 + 0.8 = 1.6 s after the press.
stage::Sequence MainMenuManager::PLay() {
    co_await stage::waitSeconds(0.8f);
    co_await stage::waitRealSeconds(ScreenFader::FadeOut());
    LoadingScene::LoadScene(runtime(), 1);
}

void MainMenuManager::RateUs() {
    if (SettingHandler::isDrag) return;
    // The callback may run long after this call, once the gate is passed, so it holds the runtime
    // and not this menu.
    stage::Runtime* rt = &runtime();
    ParentalGate::Guard(*rt, [rt] {
        if (auto* services = rt->system<stage::DeviceServices>())
            services->device.openLink(
                stage::storeWebPageLink(services->device.storeWebHost(), services->device.appIdentifier()));
    });
}

void MainMenuManager::PrivacyPanel() {
    if (SettingHandler::isDrag) return;
    GameManager::stopEscacpe = false;
    setActive(playPolicyPanel, true);
    setActive(exitPanel, false);
}

void MainMenuManager::PolicyOk() {
    if (SettingHandler::isDrag) return;
    GameManager::stopEscacpe = true;
    setActive(playPolicyPanel, false);
    setActive(exitPanel, false);
    auto* services = runtime().system<stage::DeviceServices>();
    // onStart stores 1 on the first run, so a confirmation in a later run shows exitPopUp too.
    if (services && services->store.get("AdsPopUp") == 1) setActive(exitPopUp, true);
}

void MainMenuManager::ExitButtonPressed() {
    GameManager::stopEscacpe = true;
    runtime().log.write("Exit Button Pressed");
    setActive(ExitPopBg, true);
    setActive(blackTexture, true);
    if (auto* lock = EnableDisableItems::instance.get()) lock->DisableInteractiveItems();
}

// bgMusic is not listed because it is static and belongs to no single menu object.
template <class B> void MainMenuManager::describe(B& b) {
    b.field("PakageID", &MainMenuManager::PakageID);
    b.field("play", &MainMenuManager::play);
    b.field("playPolicyPanel", &MainMenuManager::playPolicyPanel);
    b.field("SettinBtn", &MainMenuManager::SettinBtn);
    b.field("exitPanel", &MainMenuManager::exitPanel);
    b.field("bgMusicInstance", &MainMenuManager::bgMusicInstance);
    b.field("RateBTN", &MainMenuManager::RateBTN);
    b.field("policyPanel", &MainMenuManager::policyPanel);
    b.field("exitPopUp", &MainMenuManager::exitPopUp);
    b.field("exitBtn", &MainMenuManager::exitBtn);
    b.field("ExitPopBg", &MainMenuManager::ExitPopBg);
    b.field("blackTexture", &MainMenuManager::blackTexture);
    b.op("Playbtn", &MainMenuManager::Playbtn);
    b.op("RateUs", &MainMenuManager::RateUs);
    b.op("PrivacyPanel", &MainMenuManager::PrivacyPanel);
    b.op("PolicyOk", &MainMenuManager::PolicyOk);
    b.op("ExitButtonPressed", &MainMenuManager::ExitButtonPressed);
}

STAGE_REGISTER(MainMenuManager)
PLAYHOUSE_STATICS(MainMenuManager, MainMenuManager::bgMusic)

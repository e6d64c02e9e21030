/*
 * Drives the ads SDK through events. onStart calls InitializeAds, which either waits for the
 * internet or starts the SDK; the SDK's answer then sets up the banner, interstitial and rewarded
 * ads, each behind its own switch. From there the event handlers keep the ads loaded: a closed ad
 * loads the next one at once, a failure goes through a delayed retry. Each call looks the SDK up
 * afresh and does nothing when there is none.
 */
#include "game/ads/AdsNetwork.h"

#include <algorithm>
#include <cmath>

#include "engine/ads/ads_system.h"
#include "engine/content/describe.h"
#include "game/core/GameStatics.h"
#include "engine/device/install.h"
#include "engine/device/store_link.h"
#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"
#include "game/shell/ParentalGate.h"

// Attempt 1 waits 2 seconds, attempt 3 waits 8, and attempt 6 and every later one wait 64.
float AdsNetwork::RetryDelay(int attempt) { return std::pow(2.0f, static_cast<float>(std::min(attempt, 6))); }

stage::AdsSdk* AdsNetwork::sdk() {
    auto* ads = runtime().system<stage::AdsSystem>();
    return ads ? &ads->sdk() : nullptr;
}

bool AdsNetwork::internetReachable() {
    auto* services = runtime().system<stage::DeviceServices>();
    // Missing device services count as offline, so the initialisation keeps retrying instead of
    // starting.
    return services && services->device.networkReachability() != stage::NetworkReachability::None;
}

void AdsNetwork::onCreate() {
    if (instance && instance.get() != this) {
        // Destroying the object may not stop a start call already due, so the flag makes onStart
        // return early.
        isDuplicate_ = true;
        runtime().scenes().destroy(&object());
        return;
    }
    runtime().scenes().keepAcrossLoads(&object());
    instance = this;
    if (auto* services = runtime().system<stage::DeviceServices>()) {
        const stage::Config& config = services->config;
        // An empty configuration entry leaves the identifier the member already has.
        if (!config.adsBannerUnit.empty()) bannerUnitId = config.adsBannerUnit;
        if (!config.adsInterstitialUnit.empty()) intersitialUnitId = config.adsInterstitialUnit;
        if (!config.adsRewardedUnit.empty()) rewardedUnitId = config.adsRewardedUnit;
    }
}

void AdsNetwork::onStart() {
    if (isDuplicate_ || !instance) return;
    if (!instance->initialized) {
        auto* services = runtime().system<stage::DeviceServices>();
        PackageName = services ? services->device.appIdentifier() : std::string();
        if (PackageName.empty()) runtime().log.write("Enter a valid package name in inspector view!");
        else runtime().log.write("Package Name IS :" + PackageName);
    }
    InitializeAds();
}

void AdsNetwork::onDestroy() {
    // The handlers capture this manager by plain pointer, so they must be gone before it is.
    subscriptions_.clear();
    subscribedSdk_ = nullptr;
    // A duplicate being destroyed must not clear the reference to the live manager.
    if (instance.get() == this) instance.reset();
}

void AdsNetwork::InitializeAds() {
    if (initialized) return;
    stage::AdsSdk* ads = sdk();
    if (!internetReachable()) {
        startSequence(*this, InitializedCalled());
        return;
    }
    if (!ads) return;
    // One subscription for the run, however often this is called before the SDK answers:
    // each extra one would create another banner and subscribe every ad event again.
    if (subscribedSdk_ != ads) {
        // Subscribed before initialize is called, so that even an immediate answer reaches the
        // handler.
        subscribedSdk_ = ads;
        subscriptions_.push_back(ads->onInitialized.subscribe([this](const stage::SdkConfiguration&) { OnSdkInitialized(); }));
    }
    stage::SecretString key;
    if (auto* services = runtime().system<stage::DeviceServices>()) key = services->config.adsSdkKey;
    ads->initialize(key, kUserId);
    if (TestAds) ads->showMediationDebugger();
}

stage::Sequence AdsNetwork::InitializedCalled() {
    // Several offline calls share one pending wait; the later ones end here.
    if (initializedCalled) co_return;
    initializedCalled = true;
    co_await stage::waitRealSeconds(kOfflineRetrySeconds);
    // Cleared before the new try: while still offline, InitializeAds starts this sequence again,
    // and a flag still set could end that new wait at once and break the chain of retries.
    initializedCalled = false;
    InitializeAds();
}

void AdsNetwork::OnSdkInitialized() {
    // A repeated report from the SDK must not subscribe the ad events a second time.
    if (initialized) return;
    initialized = true;
    if (bannerUsed) InitializeBannerAds();
    if (intersitialUsed) InitializeInterstitialAds();
    if (rewardedAdUsed) InitializeRewardedAds();
}

void AdsNetwork::InitializeBannerAds() {
    stage::AdsSdk* ads = sdk();
    if (!ads) return;
    ads->createBanner(bannerUnitId.reveal(), stage::BannerPosition::TopCenter);
    // The banner's events need no action.
    ShowBanner();
}

void AdsNetwork::InitializeInterstitialAds() {
    stage::AdsSdk* ads = sdk();
    if (!ads) return;
    auto& events = ads->interstitialEvents;
    // All handlers are in place before the first load, so its result cannot be missed. A
    // successful load resets the back-off, which makes the next failure wait only 2 seconds again.
    subscriptions_.push_back(events.loaded.subscribe([this](const stage::AdInfo&) { retryAttemptInter = 0; }));
    subscriptions_.push_back(events.loadFailed.subscribe([this](const stage::AdError&) { RetryInterstitial(); }));
    subscriptions_.push_back(events.hidden.subscribe([this](const stage::AdInfo&) { LoadInterstitial(); }));
    subscriptions_.push_back(events.displayFailed.subscribe([this](const stage::AdError&) { RetryInterstitial(); }));
    LoadInterstitial();
}

void AdsNetwork::InitializeRewardedAds() {
    stage::AdsSdk* ads = sdk();
    if (!ads) return;
    auto& events = ads->rewardedEvents;
    subscriptions_.push_back(events.loaded.subscribe([this](const stage::AdInfo&) { retryAttemptRew = 0; }));
    subscriptions_.push_back(events.loadFailed.subscribe([this](const stage::AdError&) { RetryRewarded(); }));
    subscriptions_.push_back(events.hidden.subscribe([this](const stage::AdInfo&) { LoadRewardedAd(); }));
    subscriptions_.push_back(events.displayFailed.subscribe([this](const stage::AdError&) { RetryRewarded(); }));
    subscriptions_.push_back(events.rewardReceived.subscribe(
        [this](const stage::AdReward&, const stage::AdInfo&) { OnRewardReceived(); }));
    LoadRewardedAd();
}

// A failure asks again only after a growing pause, so that a network without fill is not
// sent a new request every frame.
void AdsNetwork::RetryInterstitial() {
    // The failure is counted even when a retry is already waiting, but that wait keeps its length.
    // Two failures in quick succession give one wait of 2 seconds and a count of 2; if the load
    // after it fails too, the count is 3 and the next wait is 8 seconds.
    ++retryAttemptInter;
    if (interRetry_.running()) return;
    interRetry_ = startSequence(*this, LoadAfter(RetryDelay(retryAttemptInter), false));
}

void AdsNetwork::RetryRewarded() {
    ++retryAttemptRew;
    // Rewarded ads have their own counter and handle, so a pending interstitial retry never holds
    // them back.
    if (rewRetry_.running()) return;
    rewRetry_ = startSequence(*this, LoadAfter(RetryDelay(retryAttemptRew), true));
}

stage::Sequence AdsNetwork::LoadAfter(float seconds, bool rewarded) {
    // Real time, so a paused game does not hold up the retry.
    co_await stage::waitRealSeconds(seconds);
    if (rewarded) LoadRewardedAd();
    else LoadInterstitial();
}

void AdsNetwork::OnRewardReceived() {
    // A second reward event within the second is ignored, so one viewing reported twice asks for
    // only one reload.
    if (once) return;
    once = true;
    LoadRewardedAd();
    startSequence(*this, ResetOnce());
}

stage::Sequence AdsNetwork::ResetOnce() {
    // Game time, unlike the retries: while the game is paused the guard stays up.
    co_await stage::waitSeconds(1);
    once = false;
}

void AdsNetwork::ShowBanner() {
    if (auto* ads = sdk()) ads->showBanner(bannerUnitId.reveal());
}

void AdsNetwork::HideBanner() {
    if (auto* ads = sdk()) ads->hideBanner(bannerUnitId.reveal());
}

void AdsNetwork::LoadInterstitial() {
    if (auto* ads = sdk()) ads->loadInterstitial(intersitialUnitId.reveal());
}

void AdsNetwork::ShowInterstitial() {
    stage::AdsSdk* ads = sdk();
    if (!ads) return;
    // Readiness is asked at the moment of showing. If nothing is ready the caller gets no ad this
    // time, and the load only helps a later call.
    if (ads->isInterstitialReady(intersitialUnitId.reveal())) ads->showInterstitial(intersitialUnitId.reveal());
    else LoadInterstitial();
}

void AdsNetwork::LoadRewardedAd() {
    if (auto* ads = sdk()) ads->loadRewarded(rewardedUnitId.reveal());
}

void AdsNetwork::ShowRewardedAd() {
    stage::AdsSdk* ads = sdk();
    if (!ads) return;
    if (ads->isRewardedReady(rewardedUnitId.reveal())) ads->showRewarded(rewardedUnitId.reveal());
    else LoadRewardedAd();
}

void AdsNetwork::RateUs() {
    // The gate may answer after a delay, so the callback holds a reference it can test instead of
    // a plain pointer to a manager that may be gone by then.
    stage::Ref<AdsNetwork> self(this);
    ParentalGate::Guard(runtime(), [self] {
        if (!self) return;
        if (auto* services = self->runtime().system<stage::DeviceServices>())
            services->device.openLink(stage::storeDetailsLink(self->PackageName));
    });
}

// The unit identifiers are not listed, which keeps them out of everything that works through this
// table.
template <class B> void AdsNetwork::describe(B& b) {
    b.field("TestAds", &AdsNetwork::TestAds);
    b.field("PackageName", &AdsNetwork::PackageName);
    b.field("interstitialCounter", &AdsNetwork::interstitialCounter);
    b.field("initialized", &AdsNetwork::initialized);
    b.field("initializedCalled", &AdsNetwork::initializedCalled);
    b.field("bannerUsed", &AdsNetwork::bannerUsed);
    b.field("intersitialUsed", &AdsNetwork::intersitialUsed);
    b.field("rewardedAdUsed", &AdsNetwork::rewardedAdUsed);
    b.field("retryAttemptInter", &AdsNetwork::retryAttemptInter);
    b.field("retryAttemptRew", &AdsNetwork::retryAttemptRew);
    b.field("once", &AdsNetwork::once);
    b.op("InitializeAds", &AdsNetwork::InitializeAds);
    b.op("ShowBanner", &AdsNetwork::ShowBanner);
    b.op("HideBanner", &AdsNetwork::HideBanner);
    b.op("LoadInterstitial", &AdsNetwork::LoadInterstitial);
    b.op("ShowInterstitial", &AdsNetwork::ShowInterstitial);
    b.op("LoadRewardedAd", &AdsNetwork::LoadRewardedAd);
    b.op("ShowRewardedAd", &AdsNetwork::ShowRewardedAd);
    b.op("RateUs", &AdsNetwork::RateUs);
}

STAGE_REGISTER(AdsNetwork)
PLAYHOUSE_STATICS(AdsNetwork, AdsNetwork::instance, AdsNetwork::isBannerCreated)

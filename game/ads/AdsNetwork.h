#pragma once
#include <string>
#include <vector>

#include "engine/ads/ad_types.h"
#include "engine/device/secret.h"
#include "engine/scene/component.h"
#include "engine/scene/event.h"
#include "engine/scene/handle.h"
#include "engine/time/sequence.h"

namespace stage { class AdsSdk; }

// The game's one advertising manager around the run's ads SDK: it starts the SDK with the
// key from the configuration, keeps a banner at the top centre, keeps one interstitial and
// one rewarded ad loaded and reloads each after it was shown or failed, and opens the
// store's page for the app. It decides nothing about when an ad is due; its callers do.
//
// The first manager created lives across scene loads as `instance`; a later one destroys
// its own object before its first frame. The SDK key and unit identifiers come from the
// configuration and are never logged or dumped.
class AdsNetwork : public stage::Behaviour {
public:
    // The one live manager; none before the first one is created.
    static inline stage::Ref<AdsNetwork> instance;

    // After starting the SDK, open its mediation debugging screen.
    bool TestAds = false;
    // The app identifier for the store link; replaced on start by the running app's.
    std::string PackageName;
    int interstitialCounter = -1;
    // True once the SDK reported that it is initialised; never false again.
    bool initialized = false;
    // True while a delayed retry of the initialisation is pending.
    bool initializedCalled = false;
    bool bannerUsed = true;
    bool intersitialUsed = true;
    bool rewardedAdUsed = true;
    static inline bool isBannerCreated = false;
    // Unit identifiers, from the configuration ("YOUR_AD_UNIT_ID" while it names none).
    stage::SecretString bannerUnitId{"YOUR_AD_UNIT_ID"};
    stage::SecretString intersitialUnitId{"YOUR_AD_UNIT_ID"};
    stage::SecretString rewardedUnitId{"YOUR_AD_UNIT_ID"};

    // Real seconds before the n-th retry of a failed load or display: 2^min(n, 6).
    static float RetryDelay(int attempt);
    // The user id handed to the SDK.
    static constexpr const char* kUserId = "USER_ID";
    // Real seconds between two tries of the initialisation while the internet is unreachable.
    static constexpr float kOfflineRetrySeconds = 5;

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

    // Starts the SDK when the internet is reachable, else tries again in 5 s of real time.
    // Nothing once initialised. The completion handler is subscribed once however often
    // this is called.
    void InitializeAds();
    void ShowBanner();
    void HideBanner();
    void LoadInterstitial();
    // Shows the interstitial when it is loaded, else asks for one (the request is not kept).
    void ShowInterstitial();
    void LoadRewardedAd();
    // Shows the rewarded ad when it is loaded, else asks for one.
    void ShowRewardedAd();
    // Opens the store app's details page for PackageName (behind the grown-ups' check when
    // the "parental_gate" setting is on).
    void RateUs();
    void InitializeBannerAds();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();

    // The delayed retry of the initialisation (real time, so it also runs while paused).
    stage::Sequence InitializedCalled();
    // Waits 1 s of game time after a reward, then accepts the next one.
    stage::Sequence ResetOnce();

    // Failed loads and displays in a row of each kind, back to 0 when one loads.
    int retryAttemptInter = 0;
    int retryAttemptRew = 0;
    // True for 1 s of game time after a reward was received.
    bool once = false;

    template <class B> static void describe(B& b);

private:
    stage::AdsSdk* sdk();
    bool internetReachable();
    void OnSdkInitialized();
    void OnRewardReceived();
    // A failed load or display of one kind: the next load after the back-off.
    void RetryInterstitial();
    void RetryRewarded();
    stage::Sequence LoadAfter(float seconds, bool rewarded);

    bool isDuplicate_ = false;
    bool adsSetUp_ = false;
    stage::SequenceHandle interRetry_;
    stage::SequenceHandle rewRetry_;
    // The SDK the completion handler is subscribed to (one subscription for the run), and
    // every subscription to its events; they end with this manager.
    stage::AdsSdk* subscribedSdk_ = nullptr;
    std::vector<stage::Subscription> subscriptions_;
};

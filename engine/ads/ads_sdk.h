#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/ads/ad_types.h"
#include "engine/device/secret.h"
#include "engine/scene/event.h"
#include "engine/ui/pointer.h"

namespace stage {

class UiPainter;

// Events of a banner unit.
struct BannerEvents {
    Event<const AdInfo&> loaded;
    Event<const AdError&> loadFailed;
    Event<const AdInfo&> clicked;
    Event<const AdInfo&> revenuePaid;
    Event<const AdInfo&> expanded;
    Event<const AdInfo&> collapsed;
};

// Events of an interstitial unit, in the order an ad goes through them:
// loaded (or loadFailed), then after show(): displayed (or displayFailed), revenuePaid,
// clicked (if the player taps the ad), hidden.
struct FullScreenAdEvents {
    Event<const AdInfo&> loaded;
    Event<const AdError&> loadFailed;
    Event<const AdInfo&> displayed;
    Event<const AdError&> displayFailed;
    Event<const AdInfo&> clicked;
    Event<const AdInfo&> revenuePaid;
    Event<const AdInfo&> hidden;
};

// A rewarded unit's events: those of an interstitial, and rewardReceived before hidden.
struct RewardedAdEvents : FullScreenAdEvents {
    Event<const AdReward&, const AdInfo&> rewardReceived;
};

// What one frame gives the SDK: the time and the pointers.
struct AdsFrame {
    double now = 0;                               // seconds of the SDK's clock
    Vec2 screen{1920, 1080};                      // pixels
    const std::vector<PointerState>* pointers = nullptr;
};

// The advertising SDK as the game's ads manager uses it. Every call returns at once; what
// it leads to arrives later through the events, raised during frame() (never inside the
// call), on the main thread.
class AdsSdk {
public:
    virtual ~AdsSdk() = default;

    // Initialisation: onInitialized is raised once it completes (again for a call made
    // after it completed). `done`, when given, is called once, after the event's listeners.
    Event<const SdkConfiguration&> onInitialized;
    virtual void initialize(const SecretString& sdkKey, std::string_view userId,
                            std::function<void(const SdkConfiguration&)> done = {}) = 0;
    virtual bool isInitialized() const = 0;
    // Opens the mediation debugging screen: a panel listing the configured units.
    virtual void showMediationDebugger() = 0;

    BannerEvents bannerEvents;
    virtual void createBanner(std::string_view unitId, BannerPosition position) = 0;
    virtual void showBanner(std::string_view unitId) = 0;
    virtual void hideBanner(std::string_view unitId) = 0;

    FullScreenAdEvents interstitialEvents;
    virtual void loadInterstitial(std::string_view unitId) = 0;
    virtual bool isInterstitialReady(std::string_view unitId) const = 0;
    virtual void showInterstitial(std::string_view unitId) = 0;

    RewardedAdEvents rewardedEvents;
    virtual void loadRewarded(std::string_view unitId) = 0;
    virtual bool isRewardedReady(std::string_view unitId) const = 0;
    virtual void showRewarded(std::string_view unitId) = 0;

    // A full-screen view (interstitial, rewarded, debugger) is on screen and takes every
    // touch: the game must not see them.
    virtual bool isShowingFullScreen() const = 0;

    // Runs the SDK's clock: due events, the views' input. Called once per frame.
    virtual void frame(const AdsFrame& f) = 0;
    // Draws the SDK's own views (banner, full-screen ads, debugger), over everything.
    virtual void draw(UiPainter& painter, Vec2 screen) = 0;
    // Adds the recorded calls and events (no key, no unit identifier).
    virtual void dump(nlohmann::json& out) const = 0;
};

} // namespace stage

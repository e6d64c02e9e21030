#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ads/ad_views.h"
#include "engine/ads/ads_config.h"
#include "engine/ads/ads_sdk.h"
#include "engine/scene/random.h"

namespace stage {

class Log;

// The SDK of the desktop build: it behaves like a mediation SDK (asynchronous, with
// latency and fill from its settings) and draws placeholders instead of real ads:
//   - a banner strip at the top centre (320 x 50 dp),
//   - a full-screen interstitial with a large close button at the top right,
//   - a rewarded ad that plays for `rewardedDuration` seconds; it grants its reward when
//     it has played, or when the player closes it earlier (a child is never refused a
//     reward), and then closes: rewardReceived always comes just before hidden,
//   - the mediation debugger: a panel listing the three units, configured or not.
// Tapping a full-screen ad outside the close button, or the banner, is a click (recorded;
// nothing opens). While a full-screen view is up it takes every touch.
//
// Every request it makes is marked as directed at children and carries no device
// identifier; both are recorded with each request. Calls and events are recorded in
// order, naming units by role: the SDK key and unit identifiers are never recorded.
class SimulatedAdsSdk : public AdsSdk {
public:
    SimulatedAdsSdk(AdsConfig config, Log& log);

    void initialize(const SecretString& sdkKey, std::string_view userId,
                    std::function<void(const SdkConfiguration&)> done = {}) override;
    bool isInitialized() const override { return initialized_; }
    void showMediationDebugger() override;

    void createBanner(std::string_view unitId, BannerPosition position) override;
    void showBanner(std::string_view unitId) override;
    void hideBanner(std::string_view unitId) override;

    void loadInterstitial(std::string_view unitId) override { load(AdFormat::Interstitial, unitId); }
    bool isInterstitialReady(std::string_view unitId) const override { return isReady(AdFormat::Interstitial, unitId); }
    void showInterstitial(std::string_view unitId) override { show(AdFormat::Interstitial, unitId); }

    void loadRewarded(std::string_view unitId) override { load(AdFormat::Rewarded, unitId); }
    bool isRewardedReady(std::string_view unitId) const override { return isReady(AdFormat::Rewarded, unitId); }
    void showRewarded(std::string_view unitId) override { show(AdFormat::Rewarded, unitId); }

    bool isShowingFullScreen() const override { return view_.kind != View::None; }
    void frame(const AdsFrame& f) override;
    void draw(UiPainter& painter, Vec2 screen) override;
    void dump(nlohmann::json& out) const override;

    // One request sent to the (simulated) network.
    struct Request {
        std::string kind;             // "initialize", "banner", "interstitial", "rewarded"
        std::string unit;             // the unit's role; empty for initialize
        bool childDirected = true;
        std::string deviceId = "none";
    };
    // "call ..." and "event ..." lines in order, e.g. "call loadInterstitial(interstitial)",
    // "event interstitial loadFailed 204".
    const std::vector<std::string>& records() const { return records_; }
    const std::vector<Request>& requests() const { return requests_; }

    enum class View { None, Interstitial, Rewarded, Debugger };
    View view() const { return view_.kind; }
    bool bannerVisible() const { return banner_.created && banner_.visible && banner_.loaded; }
    bool closeButtonVisible() const;
    AdViewLayout layout(Vec2 screen) const { return adViewLayout(screen, banner_.position); }
    const AdsConfig& config() const { return config_; }

private:
    enum class UnitState { Idle, Loading, Ready };
    struct Unit {
        AdFormat format;
        std::string id;
        UnitState state = UnitState::Idle;
    };
    struct Pending {
        double due;
        std::uint64_t seq;
        std::function<void()> fire;
    };
    struct Banner {
        bool created = false, loaded = false, visible = false, revenueSent = false;
        std::string id;
        BannerPosition position = BannerPosition::TopCenter;
    };
    struct ActiveView {
        View kind = View::None;
        std::string unitId;
        double shownAt = 0;
        double displayedAt = 0;
        bool displayed = false;
    };
    struct Track {
        int fingerId = 0;
        bool pressed = false;
        bool valid = false;  // pressed while the current view was up
        bool seen = false;
        Vec2 pressAt;
    };

    void load(AdFormat format, std::string_view unitId);
    bool isReady(AdFormat format, std::string_view unitId) const;
    void show(AdFormat format, std::string_view unitId);
    void startBannerLoad();
    void closeView();
    void handlePointers(const std::vector<PointerState>& pointers);
    void tap(Vec2 from, Vec2 to);

    Unit& unit(AdFormat format, std::string_view id);
    const Unit* findUnit(AdFormat format, std::string_view id) const;
    std::string role(std::string_view unitId) const;
    AdInfo info(AdFormat format, std::string_view unitId) const;
    // The outcome of a load completing now: none when filled.
    bool loadFails(AdError& error);
    void after(double seconds, std::function<void()> fn);
    void record(std::string line) { records_.push_back(std::move(line)); }
    void request(std::string kind, std::string unit);
    FullScreenAdEvents& eventsOf(AdFormat f) { return f == AdFormat::Rewarded ? rewardedEvents : interstitialEvents; }

    AdsConfig config_;
    Log& log_;
    Random random_;
    std::size_t loadsDecided_ = 0;
    double now_ = 0;
    Vec2 screen_{1920, 1080};
    std::uint64_t seq_ = 0;
    std::vector<Pending> pending_;
    std::vector<Pending> firing_;
    bool initialized_ = false;
    bool initializing_ = false;
    bool keySet_ = false;
    std::vector<std::function<void(const SdkConfiguration&)>> initCallbacks_;
    std::vector<Unit> units_;
    Banner banner_;
    ActiveView view_;
    std::vector<Track> tracks_;
    std::vector<std::string> records_;
    std::vector<Request> requests_;
    std::string panelText_;
};

} // namespace stage

#pragma once
#include <string>

namespace stage {

enum class AdFormat { Banner, Interstitial, Rewarded };
const char* adFormatName(AdFormat f);  // "banner", "interstitial", "rewarded"

enum class BannerPosition { TopCenter, BottomCenter };

// Error codes of failed loads and displays.
enum class AdErrorCode {
    Unspecified = -1,
    NoFill = 204,                 // the network had no ad for the request
    NoNetwork = -1009,            // the internet is not reachable
    NotInitialized = -5601,       // the SDK has not finished initialising
    NotReady = -24,               // show() without a loaded ad
    FullScreenAdShowing = -23,    // show() while another full-screen ad is on screen
};

// What the SDK reports about an ad. `unit` names the unit by its role ("banner",
// "interstitial", "rewarded", or "unconfigured unit"), never by its identifier.
struct AdInfo {
    AdFormat format = AdFormat::Interstitial;
    std::string unit;
    std::string network = "simulated";
    double revenue = 0;  // in the revenue-paid event, in the account's currency
};

struct AdError {
    AdErrorCode code = AdErrorCode::Unspecified;
    std::string message;
};

struct AdReward {
    std::string label = "reward";
    int amount = 1;
};

// What the SDK reports when initialisation completes.
struct SdkConfiguration {
    bool childDirected = true;  // every request of this app is treated as directed at children
    std::string countryCode;    // empty: not known (no device data is read)
};

} // namespace stage

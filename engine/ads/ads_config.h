#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/device/secret.h"

namespace stage {

struct Config;

// Which clock the simulated SDK runs on. Real time is the default: the game may stop its
// own time (time scale 0 while a popup is open) and an ad must still load and close.
enum class AdsClock { RealTime, GameTime };

// Settings of the simulated SDK. The unit identifiers only serve to tell a call's unit by
// its role; they are never recorded or logged.
struct AdsConfig {
    SecretString bannerUnit;
    SecretString interstitialUnit;
    SecretString rewardedUnit;

    AdsClock clock = AdsClock::RealTime;
    double initDelay = 0.5;          // seconds from initialize() to its completion, >= 0
    double loadLatency = 1.0;        // seconds from a load to loaded / load failed, >= 0
    double showLatency = 0.0;        // seconds from show() to displayed, >= 0
    double bannerRetryDelay = 5.0;   // seconds before an unfilled banner tries again
    double rewardedDuration = 5.0;   // seconds a rewarded ad plays before it grants its reward and closes
    double closeButtonDelay = 0.0;   // seconds before a full-screen ad's close button appears

    // Fill: the outcome of the n-th load is fillSequence[n] while n < its size, then a
    // draw from the SDK's own random source (seeded with `seed`, so ad timing never
    // shifts the game's random numbers) that fills with probability `fill` (0..1).
    double fill = 1.0;
    std::vector<bool> fillSequence;
    std::uint64_t seed = 1;

    // Whether the internet is reachable; none: always. A load without it fails.
    std::function<bool()> networkReachable;
};

// The ads settings of a run's configuration (units, init delay, load latency, fill).
AdsConfig adsConfigFrom(const Config& config);

} // namespace stage

/*
 * Copies units, init delay, load latency and fill from the run's configuration; the other settings
 * keep their defaults.
 */
#include "engine/ads/ads_config.h"

#include "engine/device/config.h"

namespace stage {

AdsConfig adsConfigFrom(const Config& c) {
    AdsConfig a;
    a.bannerUnit = c.adsBannerUnit;
    a.interstitialUnit = c.adsInterstitialUnit;
    a.rewardedUnit = c.adsRewardedUnit;
    a.initDelay = c.adsInitDelay;
    a.loadLatency = c.adsLoadLatency;
    a.fill = c.adsFill;
    return a;
}

} // namespace stage

/*
 * Starts the advertising SDK and creates the banner from its completion callback, so no banner is
 * requested before initialisation reports back.
 */
#include "game/sample/SampleBanner.h"

#include "engine/ads/ads_system.h"
#include "engine/content/describe.h"
#include "engine/device/install.h"
#include "engine/runtime.h"

STAGE_REGISTER(SampleBanner)

void SampleBanner::onStart() {
    auto* ads = runtime().system<stage::AdsSystem>();
    auto* dev = runtime().system<stage::DeviceServices>();
    if (!ads || !dev) return;
    std::string unit = dev->config.adsBannerUnit.reveal();
    // unit is captured by copy because the callback may run after onStart has returned.
    ads->sdk().initialize(dev->config.adsSdkKey, "USER_ID", [ads, unit](const stage::SdkConfiguration&) {
        ads->sdk().createBanner(unit, stage::BannerPosition::TopCenter);
        ads->sdk().showBanner(unit);
    });
}

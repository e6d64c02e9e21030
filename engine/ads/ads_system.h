#pragma once
#include <memory>
#include <vector>

#include "engine/ads/ads_config.h"
#include "engine/ads/ads_sdk.h"
#include "engine/runtime.h"
#include "engine/ui/pointer.h"

namespace stage {

// Owns the run's ads SDK and gives it a frame at Phase::UI: the SDK's clock (real time by
// default, see AdsClock), the screen size and the pointers. Its records go into state
// dumps under "ads".
class AdsSystem : public System {
public:
    AdsSystem(Runtime& rt, std::unique_ptr<AdsSdk> sdk, AdsClock clock = AdsClock::RealTime);

    AdsSdk& sdk() { return *sdk_; }
    const AdsSdk& sdk() const { return *sdk_; }

    // Set by installAds; none: the SDK sees no pointers and the project's window size.
    PointerSource readPointers;
    std::function<Vec2()> screenSize;
    // Hooks the SDK into other systems (drawing, the UI's input block); tried at each frame
    // until it returns true, so that systems installed later are found.
    std::function<bool()> connect;

    void run(Phase phase, Runtime& rt) override;
    void dump(nlohmann::json& out) const override { sdk_->dump(out); }

private:
    Runtime& rt_;
    std::unique_ptr<AdsSdk> sdk_;
    AdsClock clock_;
    std::vector<PointerState> pointers_;
};

} // namespace stage

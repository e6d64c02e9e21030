#pragma once
#include <memory>
#include <vector>

#include "engine/ads/ads_config.h"
#include "engine/ads/ads_sdk.h"
#include "engine/runtime.h"
#include "engine/ui/pointer.h"

namespace stage {

class Device;

// Owns the run's ads SDK and gives it a frame at Phase::UI: the SDK's clock (real time by
// default, see AdsClock), the screen size and the pointers. Its records go into state
// dumps under "ads".
class AdsSystem : public System {
public:
    explicit AdsSystem(AdsClock clock = AdsClock::RealTime) : clock_(clock) {}

    // The SDK; set once, right after the system is added (installAds).
    void setSdk(std::unique_ptr<AdsSdk> sdk) { sdk_ = std::move(sdk); }
    AdsSdk& sdk() { return *sdk_; }
    const AdsSdk& sdk() const { return *sdk_; }

    // Set by wire unless set before; none: the SDK sees no pointers and the project's
    // window size.
    PointerSource readPointers;
    std::function<Vec2()> screenSize;

    // Whether the device services of the run (found by wire) report the internet as
    // reachable; true in a run without them.
    bool networkReachable() const;

    static constexpr Phases kPhases{Phase::UI};
    // Connects the SDK to the run (install.cpp): the raw pointers of the Input system, the
    // Renderer's screen size and its ads pass, the device's network reachability, and,
    // while a full-screen ad shows, the Input system's touches and the UI's input blocked.
    void wire(Runtime& rt) override;
    void run(Phase phase, Runtime& rt) override;
    void dump(nlohmann::json& out) const override { sdk_->dump(out); }

private:
    std::unique_ptr<AdsSdk> sdk_;
    AdsClock clock_;
    const Device* device_ = nullptr;
    std::vector<PointerState> pointers_;
};

} // namespace stage

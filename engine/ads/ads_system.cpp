#include "engine/ads/ads_system.h"

namespace stage {

AdsSystem::AdsSystem(Runtime& rt, std::unique_ptr<AdsSdk> sdk, AdsClock clock)
    : rt_(rt), sdk_(std::move(sdk)), clock_(clock) {}

void AdsSystem::run(Phase phase, Runtime& rt) {
    if (phase != Phase::UI) return;
    if (connect && connect()) connect = nullptr;
    pointers_.clear();
    if (readPointers) readPointers(pointers_);
    AdsFrame f;
    f.now = clock_ == AdsClock::RealTime ? rt.clock.unscaledTime : rt.clock.time;
    f.screen = screenSize ? screenSize() : rt.project.windowSize;
    f.pointers = &pointers_;
    sdk_->frame(f);
}

} // namespace stage

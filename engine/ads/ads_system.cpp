/*
 * Builds one SDK frame per run from clock, screen size and pointers; the pointer list is cleared
 * first, so without a reader it stays empty.
 */
#include "engine/ads/ads_system.h"

#include "engine/device/device.h"

namespace stage {

bool AdsSystem::networkReachable() const {
    return !device_ || device_->networkReachability() != NetworkReachability::None;
}

void AdsSystem::run(Phase, Runtime& rt) {
    pointers_.clear();
    if (readPointers) readPointers(pointers_);
    AdsFrame f;
    f.now = clock_ == AdsClock::RealTime ? rt.clock.unscaledTime : rt.clock.time;
    f.screen = screenSize ? screenSize() : rt.project.windowSize;
    f.pointers = &pointers_;
    sdk_->frame(f);
}

} // namespace stage

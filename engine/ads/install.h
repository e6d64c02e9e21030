#pragma once
#include "engine/ads/ads_config.h"
#include "engine/ads/ads_system.h"
#include "engine/runtime.h"

namespace stage {

// Adds the AdsSystem with the simulated SDK and wires it: pointers from the Input system,
// the screen size, the network reachability of the device services (when the run has
// them and `config` sets none), the SDK's views drawn in the renderer's ads pass (when the
// run has a Renderer), and the UI's event system blocked while a full-screen ad shows
// (when the run has one). Systems installed later are found at the next frame.
//
// The game reaches the SDK through rt.system<AdsSystem>()->sdk(). A full-screen ad takes
// every touch: code that reads the Input system directly should check
// sdk().isShowingFullScreen() and drop input while it is true.
AdsSystem& installAds(Runtime& rt, AdsConfig config);

} // namespace stage

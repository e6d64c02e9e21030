#pragma once
#include "engine/ads/ads_config.h"
#include "engine/ads/ads_system.h"
#include "engine/runtime.h"

namespace stage {

// Adds the AdsSystem with the simulated SDK and wires it: the raw pointers of the Input
// system, the screen size, the network reachability of the device services (when the run
// has them and `config` sets none), the SDK's views drawn in the renderer's ads pass (when
// the run has a Renderer), and, while a full-screen ad shows, the Input system's touches
// and the UI's event system blocked (when the run has them). Systems installed later are
// found at the next frame.
//
// The game reaches the SDK through rt.system<AdsSystem>()->sdk(). A full-screen ad takes
// every touch: from the next frame the game's reads of the Input system see none of the
// touches down while it shows (Input::blocked); a touch in progress ends as Canceled.
AdsSystem& installAds(Runtime& rt, AdsConfig config);

} // namespace stage

#pragma once
#include "engine/ads/ads_config.h"
#include "engine/ads/ads_system.h"
#include "engine/runtime.h"

namespace stage {

// Adds the AdsSystem with the simulated SDK. When the run is wired it connects to the run's
// systems (see AdsSystem::wire): the Input system's raw pointers, the screen size and the
// ads pass of the Renderer, the network reachability of the device services (when `config`
// sets none), and, while a full-screen ad shows, the Input system's touches and the UI's
// event system blocked. A part the run lacks is left out.
//
// The game reaches the SDK through rt.system<AdsSystem>()->sdk(). A full-screen ad takes
// every touch: from the next frame the game's reads of the Input system see none of the
// touches down while it shows (Input::blocked); a touch in progress ends as Canceled.
AdsSystem& installAds(Runtime& rt, AdsConfig config);

} // namespace stage

#pragma once
// The car wash's one use of the ads manager, behind a seam while the game has none.

namespace stage { class Runtime; }

namespace car_wash {

// Asks the ads manager for an interstitial after the last car. Until the game's ads manager
// exists the request is only written to the log ("car wash: interstitial requested").
void showInterstitial(stage::Runtime& rt);

} // namespace car_wash

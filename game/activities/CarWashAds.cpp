/*
 * Writes one log line per call and does nothing else.
 */
#include "game/activities/CarWashAds.h"

#include "engine/runtime.h"

namespace car_wash {

void showInterstitial(stage::Runtime& rt) { rt.log.write("car wash: interstitial requested"); }

} // namespace car_wash

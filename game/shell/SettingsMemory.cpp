/*
 * Copies five settings between GameManager and the device's persistent store. Both directions
 * first ask store(), whose null result turns them into no-ops. Flags are kept as 0 or 1 and
 * volumes as whole thousandths, so save and restore must use the same scale.
 */
#include "game/shell/SettingsMemory.h"

#include <algorithm>
#include <cmath>

#include "engine/device/install.h"
#include "engine/runtime.h"
#include "game/core/GameManager.h"

namespace SettingsMemory {

namespace {
// Null when the device services are absent or rememberSettings is off; otherwise it points into
// the services, which own the store.
stage::PersistentStore* store(stage::Runtime& rt) {
    auto* services = rt.system<stage::DeviceServices>();
    return services && services->config.rememberSettings ? &services->store : nullptr;
}

void restoreFlag(stage::PersistentStore& s, const char* key, bool& value) {
    // A missing key leaves the value as it was, so a first run keeps its defaults.
    if (s.has(key)) value = s.get(key) != 0;
}

// A volume outside 0..1 in a hand-edited store is kept within it.
void restoreVolume(stage::PersistentStore& s, const char* key, float& value) {
    // A stored 750 gives 0.75, and 1500 gives 1.5, which is cut to 1.
    if (s.has(key)) value = std::clamp(static_cast<float>(s.get(key)) / 1000.f, 0.f, 1.f);
}

void saveIfChanged(stage::PersistentStore& s, const char* key, int value) {
    // A missing key is written whatever the value, because restoring goes by has().
    if (!s.has(key) || s.get(key) != value) s.set(key, value);
}
} // namespace

bool enabled(stage::Runtime& rt) { return store(rt) != nullptr; }

void restore(stage::Runtime& rt) {
    stage::PersistentStore* s = store(rt);
    if (!s) return;
    restoreFlag(*s, kMusicState, GameManager::musicState);
    restoreFlag(*s, kSoundState, GameManager::soundState);
    restoreFlag(*s, kDisableVibration, GameManager::disableVibration);
    restoreVolume(*s, kMusicValue, GameManager::musicValue);
    restoreVolume(*s, kSoundValue, GameManager::soundValue);
}

void save(stage::Runtime& rt) {
    stage::PersistentStore* s = store(rt);
    if (!s) return;
    saveIfChanged(*s, kMusicState, GameManager::musicState ? 1 : 0);
    saveIfChanged(*s, kSoundState, GameManager::soundState ? 1 : 0);
    saveIfChanged(*s, kDisableVibration, GameManager::disableVibration ? 1 : 0);
    // Rounds instead of cutting off: 0.3337 becomes 333.7 and is kept as 334, not 333.
    saveIfChanged(*s, kMusicValue, static_cast<int>(std::lround(GameManager::musicValue * 1000)));
    saveIfChanged(*s, kSoundValue, static_cast<int>(std::lround(GameManager::soundValue * 1000)));
}

} // namespace SettingsMemory

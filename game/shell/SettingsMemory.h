#pragma once

namespace stage { class Runtime; }

// Keeps the player's music, sound and vibration choices in the persistent store across
// runs when the run's "remember_settings" setting is on; with it off nothing is read or
// written and every run starts from the defaults of the game's record.
namespace SettingsMemory {

// Store keys of the kept values; the volumes are kept in thousandths.
inline constexpr const char* kMusicState = "Settings.MusicState";
inline constexpr const char* kSoundState = "Settings.SoundState";
inline constexpr const char* kDisableVibration = "Settings.DisableVibration";
inline constexpr const char* kMusicValue = "Settings.MusicValue";
inline constexpr const char* kSoundValue = "Settings.SoundValue";

// Whether the run keeps the settings.
bool enabled(stage::Runtime& rt);
// Sets the game's record from the kept values that exist. Every change is kept at once,
// so calling this again in the same run changes nothing.
void restore(stage::Runtime& rt);
// Keeps the record's current music, sound and vibration values.
void save(stage::Runtime& rt);

} // namespace SettingsMemory

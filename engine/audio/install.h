#pragma once
#include "engine/audio/audio_system.h"
#include "engine/runtime.h"

namespace stage {

// Adds the Audio system and the AudioClip loader. Headless, or with SDL_AUDIODRIVER=dummy,
// the dummy backend plays; otherwise SDL_mixer opens the device, and when that fails the
// dummy takes over with one log line: audio failure is never fatal.
Audio& installAudio(Runtime& rt, bool headless);

} // namespace stage

#pragma once
#include "app/options.h"
#include "app/replay.h"
#include "engine/setup.h"

namespace stage { class Runtime; }

namespace playhouse {

// The engine options of the program's command line: the content folder (--content, else
// $PLAYHOUSE_CONTENT, else the built-in one), the data folder (--data-dir; a window run
// defaults to the user's data folder, a headless one keeps its store in memory), settings,
// network, size, debug view and sound.
stage::EngineOptions engineOptions(const Options& o);

// Hooks of the replay runner bound to this run's input, UI, renderer and device.
ReplayHooks replayHooks(stage::Runtime& rt);

} // namespace playhouse

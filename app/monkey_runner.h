#pragma once
#include "app/options.h"

namespace playhouse {

// `playhouse --monkey`: random play from --seed, headless, on the program's own engine
// set-up, in --scene alone or in every scene of the project in turn, --frames frames each
// (default 20000). The steps go to --monkey-replay as they are played. When the game quits
// (the child left it), the app is started again, as a new process would be, and play goes on
// with a replay of its own ("<replay>.launch2.json", ...).
//
// Prints a summary line per scene played. Exit codes: 0 when every invariant held, 3 when
// one broke (the message names the seed, the step and the frame, and the replay that shows
// it), 1 when a step could not be played or a scene did not load, 2 for bad options.
int runMonkey(const Options& options);

// `playhouse --list-scenes`: prints the scenes of the project that have a scene file, one a
// line, in the project's order (what `--monkey` plays). Returns the exit code.
int listScenes(const Options& options);

} // namespace playhouse

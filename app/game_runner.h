#pragma once
#include "app/options.h"

namespace playhouse {

// Sets up the engine for the options, opens the first scene and plays: headless runs the
// replay or a number of frames and writes the dump and screenshot; the window plays until
// quit. Returns the process exit code (0 when the run went as asked).
int runGame(const Options& options);

} // namespace playhouse

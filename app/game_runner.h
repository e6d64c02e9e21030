#pragma once
#include <string>

#include "app/options.h"

namespace stage { class Runtime; }

namespace playhouse {

// Sets up the engine for the options, opens the first scene and plays: headless runs the
// replay or a number of frames and writes the dump and screenshot; the window plays until
// quit. Returns the process exit code (0 when the run went as asked).
int runGame(const Options& options);

// Sets up `rt` as the program does for the options (the headless drivers, the seed, the
// log's echo, the engine) and opens `scene` (empty: the project's first scene). Returns 0,
// or the exit code once it has told on stderr what went wrong.
int startRun(stage::Runtime& rt, const Options& options, const std::string& scene);

// Writes the state dump of `rt` to `file`; "" or the error.
std::string writeDump(stage::Runtime& rt, const std::string& file);

} // namespace playhouse

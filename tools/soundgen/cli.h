#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace soundgen {

// The soundgen command line, without the program name:
//   RECIPE.json -o OUT.wav     render one recipe to a WAV file
//   --check RECIPE.json ...    parse and render each recipe, write nothing
// Errors go to `err`, one line each, naming the recipe file and the place in it.
// Returns the process exit code: 0 on success, 1 for a bad recipe or failed write,
// 2 for bad usage. On failure no output file is written or changed.
int runSoundgen(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace soundgen

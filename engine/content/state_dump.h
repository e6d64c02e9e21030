#pragma once
#include <nlohmann/json.hpp>

namespace stage {

class Runtime;

// The state of a run as JSON, described in docs/dump-format.md: the scene name, the frame
// and time, every object (path, active flags, tag, layer, world and local transform, every
// described field of every component), the log lines, and what each system records (sounds
// started, ads SDK calls, the store ...). The same run gives the same dump, byte for byte.
nlohmann::json dumpState(Runtime& rt);

} // namespace stage

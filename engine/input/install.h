#pragma once
#include "engine/input/input.h"
#include "engine/runtime.h"

namespace stage {

// Adds the Input system (Phase::Input). Install it first so that input state is fresh for
// every system that runs after it in the frame.
Input& installInput(Runtime& rt);

} // namespace stage

#pragma once

namespace stage {

class Runtime;

// Adds the Scheduler (timed sequences and delayed calls, run at Phase::Timers).
void installTime(Runtime& rt);

} // namespace stage

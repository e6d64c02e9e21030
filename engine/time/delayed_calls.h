#pragma once
#include <string>
#include <string_view>

namespace stage {

class Behaviour;

// Delayed calls of a behaviour's public operations by name (the names its type describes
// with b.op(...)). Each call is one-shot. It waits in game time, so time scale 0 holds it.
// It fires even if the behaviour is disabled or its object inactive, but never after the
// behaviour is destroyed. A name the type does not have is refused with one log line per
// type and name. Without a Scheduler in the run, delayed calls do nothing.

// Calls `owner`'s operation `op` after `seconds` of game time (at the earliest next frame).
void invoke(Behaviour& owner, std::string op, float seconds);
// Cancels every pending delayed call of `owner`, or only those of operation `op`.
void cancelInvoke(Behaviour& owner);
void cancelInvoke(Behaviour& owner, std::string_view op);
// Whether a call of `op` (or of any operation) is pending for `owner`.
bool isInvoking(Behaviour& owner, std::string_view op);
bool isInvoking(Behaviour& owner);

} // namespace stage

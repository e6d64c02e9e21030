/*
 * Forwards a behaviour's delayed calls to the Scheduler of the runtime it belongs to, looked up on
 * each call, so no state is kept here.
 */
#include "engine/time/delayed_calls.h"

#include "engine/time/scheduler.h"

namespace stage {

namespace {
// Null without a Scheduler; the callers then do nothing or answer false.
Scheduler* schedulerOf(Behaviour& owner) { return owner.runtime().system<Scheduler>(); }
} // namespace

void invoke(Behaviour& owner, std::string op, float seconds) {
    if (Scheduler* s = schedulerOf(owner)) s->invoke(owner, std::move(op), seconds);
}

void cancelInvoke(Behaviour& owner) {
    if (Scheduler* s = schedulerOf(owner)) s->cancel(owner);
}

void cancelInvoke(Behaviour& owner, std::string_view op) {
    if (Scheduler* s = schedulerOf(owner)) s->cancel(owner, op);
}

bool isInvoking(Behaviour& owner, std::string_view op) {
    Scheduler* s = schedulerOf(owner);
    return s && s->invoking(owner, op);
}

bool isInvoking(Behaviour& owner) {
    Scheduler* s = schedulerOf(owner);
    return s && s->invoking(owner);
}

} // namespace stage

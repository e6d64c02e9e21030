/*
 * Adds the Scheduler once; a repeated call keeps the existing one.
 */
#include "engine/time/install.h"

#include "engine/time/scheduler.h"

namespace stage {

void installTime(Runtime& rt) {
    if (!rt.system<Scheduler>()) rt.addSystem<Scheduler>();
}

} // namespace stage

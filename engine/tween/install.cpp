/*
 * Adds the Tweens system unless the runtime already has one.
 */
#include "engine/tween/install.h"

#include "engine/tween/tweens.h"

namespace stage {

void installTweens(Runtime& rt) {
    if (!rt.system<Tweens>()) rt.addSystem<Tweens>();
}

} // namespace stage

#pragma once

namespace stage {

class Runtime;

// Adds the Tweens system (tweens stepped at Phase::Tweens in game time).
void installTweens(Runtime& rt);

} // namespace stage

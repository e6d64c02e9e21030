#pragma once
#include "engine/anim/animation_system.h"
#include "engine/runtime.h"

namespace stage {

// Adds the Animation system (Phase::Animation) and the AnimationClip loader (JSON clips,
// docs/animation-format.md).
Animation& installAnimation(Runtime& rt);

} // namespace stage

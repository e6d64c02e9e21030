#pragma once
#include <functional>

#include "engine/scene/math.h"
#include "engine/tween/tween.h"

namespace stage {

// Tweens of any value reached through a getter and a setter, to an absolute target over
// `seconds` of game time. `target` is the object the value belongs to: pausing or killing its
// tweens ends these too, and they end silently once it is destroyed. The getter is called
// once, when the tween starts; the setter at every step.

TweenHandle tweenFloat(SceneObject& target, std::function<float()> get, std::function<void(float)> set, float to,
                       float seconds);
// Every channel of a colour; components stay in [0, 1] even with overshooting easings.
TweenHandle tweenColor(SceneObject& target, std::function<Color()> get, std::function<void(const Color&)> set,
                       Color to, float seconds);
// Only the alpha of a colour (0 transparent, 1 opaque); r, g and b are read back at each
// step so that other changes to them are kept.
TweenHandle tweenAlpha(SceneObject& target, std::function<Color()> get, std::function<void(const Color&)> set,
                       float alpha, float seconds);

} // namespace stage

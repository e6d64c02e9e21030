#pragma once
#include "engine/scene/math.h"
#include "engine/tween/tween.h"

namespace stage {

// Tweens of a scene object's transform, each to an absolute target over `seconds` of game
// time (default easing ease-out quadratic; the handle sets easing, delay and completion).
// Positions in world units, angles in degrees. The start value is read when the tween starts.

// World position.
TweenHandle moveTo(SceneObject& target, Vec3 worldPosition, float seconds);
// World y only.
TweenHandle moveYTo(SceneObject& target, float worldY, float seconds);
// Local position, or its x or y only.
TweenHandle moveLocalTo(SceneObject& target, Vec3 localPosition, float seconds);
TweenHandle moveLocalXTo(SceneObject& target, float localX, float seconds);
TweenHandle moveLocalYTo(SceneObject& target, float localY, float seconds);
// World rotation to `degrees`, turning the shortest way (350 to 10 turns +20; a half turn
// goes counter-clockwise).
TweenHandle rotateTo(SceneObject& target, float degrees, float seconds);
// Local scale: all three axes to `scale`, or y only.
TweenHandle scaleTo(SceneObject& target, float scale, float seconds);
TweenHandle scaleYTo(SceneObject& target, float yScale, float seconds);
// Jumps to a world position in `jumps` equal hops (at least 1), each a parabola rising
// `jumpHeight` world units above the eased straight path at its middle. The hops follow
// linear time; the path along the way follows the easing.
TweenHandle jumpTo(SceneObject& target, Vec3 worldPosition, float jumpHeight, int jumps, float seconds);

} // namespace stage

#pragma once
#include "engine/scene/math.h"
#include "engine/tween/tween.h"

namespace stage {

class SpriteRenderer;
class UiGraphic;

// Colour tweens of drawn components, to an absolute target over `seconds` of game time
// (default easing ease-out quadratic). Colour components and alpha run 0 to 1. The tween's
// target is the component's object (pauseTweens / killTweens on it end these); it ends
// silently when the object or the component alone is destroyed.

// A sprite renderer's alpha (0 transparent, 1 opaque); its r, g, b are left alone.
TweenHandle fadeTo(SpriteRenderer& sprite, float alpha, float seconds);
// A sprite renderer's whole colour.
TweenHandle colorTo(SpriteRenderer& sprite, Color color, float seconds);
// A UI image's (or text's) colour, or only its alpha.
TweenHandle colorTo(UiGraphic& graphic, Color color, float seconds);
TweenHandle fadeTo(UiGraphic& graphic, float alpha, float seconds);

} // namespace stage

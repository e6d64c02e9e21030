/*
 * Builds tweens of a float or a colour from a getter and a setter: `begin` stores the getter's
 * result in `from`, and `apply` hands the setter what value() gives at each step. The alpha tween
 * is a float tween whose setter rewrites the whole colour. An empty getter or setter starts
 * nothing and gives an empty handle.
 */
#include "engine/tween/value_tweens.h"

#include <algorithm>

namespace stage {

namespace {
Tween makeValueTween(SceneObject& target, float seconds) {
    Tween t;
    t.target = &target;
    t.duration = seconds;
    return t;
}
// Holds a channel in range when an easing overshoots: 1.2 becomes 1 and -0.1 becomes 0.
float unitRange(float v) { return std::clamp(v, 0.f, 1.f); }
} // namespace

TweenHandle tweenFloat(SceneObject& target, std::function<float()> get, std::function<void(float)> set, float to,
                       float seconds) {
    if (!get || !set) return {};
    Tween t = makeValueTween(target, seconds);
    t.to[0] = to;
    t.begin = [get = std::move(get)](Tween& tw, SceneObject&) { tw.from[0] = get(); };
    t.apply = [set = std::move(set)](Tween& tw, SceneObject&, float e, float) { set(tw.value(0, e)); };
    return startTween(std::move(t));
}

TweenHandle tweenColor(SceneObject& target, std::function<Color()> get, std::function<void(const Color&)> set,
                       Color to, float seconds) {
    if (!get || !set) return {};
    Tween t = makeValueTween(target, seconds);
    t.to = {to.r, to.g, to.b, to.a};
    t.begin = [get = std::move(get)](Tween& tw, SceneObject&) {
        Color c = get();
        tw.from = {c.r, c.g, c.b, c.a};
    };
    t.apply = [set = std::move(set)](Tween& tw, SceneObject&, float e, float) {
        set(Color{unitRange(tw.value(0, e)), unitRange(tw.value(1, e)), unitRange(tw.value(2, e)), unitRange(tw.value(3, e))});
    };
    return startTween(std::move(t));
}

TweenHandle tweenAlpha(SceneObject& target, std::function<Color()> get, std::function<void(const Color&)> set,
                       float alpha, float seconds) {
    // Tested here because the lambdas below are never empty: tweenFloat's own test would let an
    // empty `get` or `set` through, and calling one throws.
    if (!get || !set) return {};
    return tweenFloat(
        target, [get] { return get().a; },
        [get, set = std::move(set)](float a) {
            Color c = get();
            c.a = unitRange(a);
            set(c);
        },
        alpha, seconds);
}

} // namespace stage

/*
 * Builds tweens that drive a scene object's position, rotation or scale. Each fills in a Tween
 * whose begin callback reads the start value and whose apply callback writes the blended one, then
 * passes it to startTween. Single-axis tweens read the whole vector again at each step and replace
 * one coordinate, so tweens of x and y can run side by side; whole-vector tweens overwrite all
 * three.
 */
#include "engine/tween/transform_tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene_object.h"

namespace stage {

namespace {

void setFrom(Tween& t, Vec3 v) { t.from = {v.x, v.y, v.z, 0}; }

Tween makeTween(SceneObject& target, float seconds) {
    Tween t;
    t.target = &target;
    // Lets pauseTransformTweens find this tween; with the default OtherValue it would be passed
    // over.
    t.moves = Tween::Moves::Transform;
    t.duration = seconds;
    return t;
}

// get and set must work in the same space, world or local, or the tween would start with a jump.
TweenHandle vec3Tween(SceneObject& target, Vec3 to, float seconds, Vec3 (*get)(Transform&),
                      void (*set)(Transform&, Vec3)) {
    Tween t = makeTween(target, seconds);
    t.to = {to.x, to.y, to.z, 0};
    t.begin = [get](Tween& tw, SceneObject& o) { setFrom(tw, get(o.transform())); };
    t.apply = [set](Tween& tw, SceneObject& o, float e, float) { set(o.transform(), tw.vec3(e)); };
    return startTween(std::move(t));
}

Vec3 worldPosition(Transform& tr) { return tr.position(); }
void setWorldPosition(Transform& tr, Vec3 v) { tr.setPosition(v); }
Vec3 localPosition(Transform& tr) { return tr.localPosition(); }
void setLocalPosition(Transform& tr, Vec3 v) { tr.setLocalPosition(v); }
Vec3 localScale(Transform& tr) { return tr.localScale(); }
void setLocalScale(Transform& tr, Vec3 v) { tr.setLocalScale(v); }

// One coordinate (0 x, 1 y) of a position; the others are left as they are at each step.
TweenHandle axisTween(SceneObject& target, int axis, float to, float seconds, bool world) {
    Tween t = makeTween(target, seconds);
    t.to[axis] = to;
    t.begin = [axis, world](Tween& tw, SceneObject& o) {
        Vec3 p = world ? o.transform().position() : o.transform().localPosition();
        // Only slot `axis` of from and to is used, and apply reads the same slot. An axis other
        // than 0 means y.
        tw.from[axis] = axis == 0 ? p.x : p.y;
    };
    t.apply = [axis, world](Tween& tw, SceneObject& o, float e, float) {
        Transform& tr = o.transform();
        Vec3 p = world ? tr.position() : tr.localPosition();
        (axis == 0 ? p.x : p.y) = tw.value(axis, e);
        if (world) tr.setPosition(p);
        else tr.setLocalPosition(p);
    };
    return startTween(std::move(t));
}

} // namespace

TweenHandle moveTo(SceneObject& target, Vec3 p, float seconds) {
    return vec3Tween(target, p, seconds, worldPosition, setWorldPosition);
}

TweenHandle moveYTo(SceneObject& target, float y, float seconds) {
    return axisTween(target, 1, y, seconds, true);
}

TweenHandle moveLocalTo(SceneObject& target, Vec3 p, float seconds) {
    return vec3Tween(target, p, seconds, localPosition, setLocalPosition);
}

TweenHandle moveLocalXTo(SceneObject& target, float x, float seconds) {
    return axisTween(target, 0, x, seconds, false);
}

TweenHandle moveLocalYTo(SceneObject& target, float y, float seconds) {
    return axisTween(target, 1, y, seconds, false);
}

TweenHandle rotateTo(SceneObject& target, float degrees, float seconds) {
    Tween t = makeTween(target, seconds);
    t.to[0] = degrees;
    t.begin = [](Tween& tw, SceneObject& o) {
        float from = o.transform().rotation();
        tw.from[0] = from;
        // The blend runs straight from one number to the other, so the target is replaced by an
        // equal angle near the start: from 350 to 10 the difference of -340 wraps to 20, and the
        // target becomes 370. This needs the start angle, so it can't be done before begin.
        tw.to[0] = from + wrapAngle(tw.to[0] - from);
    };
    t.apply = [](Tween& tw, SceneObject& o, float e, float) { o.transform().setRotation(tw.value(0, e)); };
    return startTween(std::move(t));
}

TweenHandle scaleTo(SceneObject& target, float s, float seconds) {
    return vec3Tween(target, {s, s, s}, seconds, localScale, setLocalScale);
}

TweenHandle scaleYTo(SceneObject& target, float y, float seconds) {
    Tween t = makeTween(target, seconds);
    t.to[1] = y;
    t.begin = [](Tween& tw, SceneObject& o) { tw.from[1] = o.transform().localScale().y; };
    t.apply = [](Tween& tw, SceneObject& o, float e, float) {
        Vec3 s = o.transform().localScale();
        s.y = tw.value(1, e);
        o.transform().setLocalScale(s);
    };
    return startTween(std::move(t));
}

TweenHandle jumpTo(SceneObject& target, Vec3 p, float jumpHeight, int jumps, float seconds) {
    Tween t = makeTween(target, seconds);
    t.to = {p.x, p.y, p.z, 0};
    // With 0 hops the phase would stay at 0 and the jump would be a flat move.
    const int hops = std::max(1, jumps);
    t.begin = [](Tween& tw, SceneObject& o) { setFrom(tw, o.transform().position()); };
    t.apply = [jumpHeight, hops](Tween& tw, SceneObject& o, float e, float linear) {
        float phase = linear * float(hops);
        // With 2 hops, linear 0.75 gives phase 1.5 and u = 0.5, the top of the second hop.
        float u = phase - std::floor(phase);  // progress through the current hop
        if (linear >= 1) u = 0;
        Vec3 q = tw.vec3(e);
        // 4u(1 - u) is 0 at both ends of a hop and 1 at its middle: with jumpHeight 2, u = 0.25
        // adds 1.5.
        q.y += jumpHeight * 4 * u * (1 - u);
        o.transform().setPosition(q);
    };
    return startTween(std::move(t));
}

} // namespace stage

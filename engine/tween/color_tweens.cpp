/*
 * Builds tweens that write a colour into a sprite or a UI component. Each public function goes
 * through one template, which fills in a Tween with two callbacks and hands it to startTween. The
 * begin callback reads the current colour when the tween starts, and apply writes a blend of it
 * and the target at each step.
 */
#include "engine/tween/color_tweens.h"

#include <algorithm>

#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"

namespace stage {

namespace {

// An overshooting curve takes the blend out of range: from 0.2 to 1 at eased 1.1 gives 1.08,
// stored as 1.
float colorChannel(float v) { return std::clamp(v, 0.f, 1.f); }

// The component can be destroyed before its object: it is held weakly, and the tween ends
// (without completion) once it is gone.
template <class C>
TweenHandle componentColor(C& comp, Color to, float seconds, bool alphaOnly) {
    Tween t;
    t.target = &comp.object();
    t.duration = seconds;
    t.to = {to.r, to.g, to.b, to.a};
    Ref<C> ref(&comp);
    t.begin = [ref](Tween& tw, SceneObject&) {
        C* c = ref.get();
        if (!c) {
            tw.ended = true;
            return;
        }
        tw.from = {c->color.r, c->color.g, c->color.b, c->color.a};
    };
    t.apply = [ref, alphaOnly](Tween& tw, SceneObject&, float e, float) {
        C* c = ref.get();
        if (!c) {
            tw.ended = true;
            return;
        }
        if (!alphaOnly) {
            c->color.r = colorChannel(tw.value(0, e));
            c->color.g = colorChannel(tw.value(1, e));
            c->color.b = colorChannel(tw.value(2, e));
        }
        c->color.a = colorChannel(tw.value(3, e));
    };
    return startTween(std::move(t));
}

} // namespace

TweenHandle fadeTo(SpriteRenderer& sprite, float alpha, float seconds) {
    // The zero r, g and b are placeholders: alphaOnly keeps apply from writing them.
    return componentColor(sprite, Color{0, 0, 0, alpha}, seconds, true);
}

TweenHandle colorTo(SpriteRenderer& sprite, Color color, float seconds) {
    return componentColor(sprite, color, seconds, false);
}

TweenHandle colorTo(UiGraphic& graphic, Color color, float seconds) {
    return componentColor(graphic, color, seconds, false);
}

TweenHandle fadeTo(UiGraphic& graphic, float alpha, float seconds) {
    return componentColor(graphic, Color{0, 0, 0, alpha}, seconds, true);
}

} // namespace stage

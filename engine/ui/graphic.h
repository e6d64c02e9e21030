#pragma once
#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace stage {

// A drawn UI element (an image or a text) on an object with a UiRect under a canvas. One
// graphic per object. A raycast target is found by the event system's hit test.
class UiGraphic : public Component {
public:
    Color color;
    bool raycastTarget = true;

    // The colour multiplied by the state tint of the button or slider that targets it.
    Color drawColor() const {
        return {color.r * stateTint.r, color.g * stateTint.g, color.b * stateTint.b, color.a * stateTint.a};
    }
    // Set by a button or slider each layout pass (pressed, disabled); white otherwise.
    Color stateTint;

    template <class B> static void describe(B& b) {
        b.field("color", &UiGraphic::color);
        b.field("raycastTarget", &UiGraphic::raycastTarget);
    }
};

} // namespace stage

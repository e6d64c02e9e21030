#pragma once
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/math.h"
#include "engine/ui/graphic.h"

namespace stage {

// A UI element that takes presses: the base of Button and Slider. A press on one of its
// raycast targets (its own graphic or a child's) selects it; a non-interactable one does
// nothing and shows the disabled tint on its target graphic.
class Selectable : public Component {
public:
    bool interactable = true;
    // The graphic tinted by the state; none: the graphic on the same object.
    Ref<UiGraphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Interactable, enabled and on an active object.
    bool isInteractable() const { return interactable && isActiveAndEnabled(); }
    // A pointer pressed on it is held down over it (set by the event system).
    bool isPressed() const { return pressed_; }
    // The tint for the current state.
    Color stateTint() const;
    // The graphic that shows the state.
    UiGraphic* tintTarget() const;

    template <class B> static void describe(B& b) {
        b.field("interactable", &Selectable::interactable);
        b.field("targetGraphic", &Selectable::targetGraphic);
        b.field("normalColor", &Selectable::normalColor);
        b.field("pressedColor", &Selectable::pressedColor);
        b.field("disabledColor", &Selectable::disabledColor);
    }

    void onDisable() override { pressed_ = false; }

private:
    friend class EventSystem;
    bool pressed_ = false;
};

} // namespace stage

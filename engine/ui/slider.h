#pragma once
#include "engine/scene/handle.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace stage {

class UiRect;

// A horizontal slider with a value from 0 (left) to 1 (right). The fill rectangle spans
// from the left of its parent to the value (its upper-right anchor x is the value) and the
// knob sits at the value (both its anchors' x are the value). Pressing on the slider and
// dragging sets the value from the pointer's place across the knob's parent rectangle (the
// fill's parent without a knob, the slider's own rectangle without either).
class Slider : public Selectable {
public:
    Ref<UiRect> fillRect;
    Ref<UiRect> handleRect;
    // Called with the new value when it changes through setValue or a drag; the bindings'
    // operations get the value as their argument.
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    // Sets the value (kept within 0..1) and tells the listeners when it changed.
    void setValue(float v);
    // Sets the value without telling anyone (scene files, restoring settings).
    void setValueWithoutNotify(float v);

    // Moves the fill and the knob to the value (called by the layout pass).
    void applyValueToRects() const;

    template <class B> static void describe(B& b);

private:
    float value_ = 0;
};

} // namespace stage

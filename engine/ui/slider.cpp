/*
 * Keeps a slider's value within 0..1, reports changes and moves the fill and knob by their
 * anchors. Both setters share one clamp, and loading a scene uses the silent one, so no listener
 * runs then.
 */
#include "engine/ui/slider.h"

#include <algorithm>

#include "engine/content/describe.h"
#include "engine/runtime.h"
#include "engine/ui/ui_rect.h"

namespace stage {

void Slider::setValueWithoutNotify(float v) { value_ = std::clamp(v, 0.f, 1.f); }

void Slider::setValue(float v) {
    const float old = value_;
    setValueWithoutNotify(v);
    // Compared after clamping: at value 1, setting 1.4 gives 1 again and nobody is told.
    if (value_ == old) return;
    const nlohmann::json arg = value_;
    std::string owner;
    for (const auto& b : onValueChanged.bindings) {
        // The path is only needed for log messages, so it is built once, and only when a binding
        // exists.
        if (owner.empty()) owner = objectPath(&object());
        invokeBinding(b, &arg, runtime().log, owner);
    }
    onValueChanged.listeners.raise(value_);
}

void Slider::applyValueToRects() const {
    if (UiRect* f = fillRect.get()) {
        f->anchorMin.x = 0;
        f->anchorMax.x = value_;
    }
    if (UiRect* h = handleRect.get()) h->anchorMin.x = h->anchorMax.x = value_;
}

template <class B> void Slider::describe(B& b) {
    Selectable::describe(b);
    b.template property<float>(
        "value", [](const Slider& s) { return s.value(); }, [](Slider& s, const float& v) { s.setValueWithoutNotify(v); });
    b.field("fillRect", &Slider::fillRect);
    b.field("handleRect", &Slider::handleRect);
    b.field("onValueChanged", &Slider::onValueChanged);
}

STAGE_REGISTER(Slider)

} // namespace stage

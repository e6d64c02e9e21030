/*
 * Picks a control's tint, with disabled winning over pressed, and finds the graphic that shows it,
 * preferring the assigned one.
 */
#include "engine/ui/selectable.h"

#include "engine/scene/scene_object.h"

namespace stage {

Color Selectable::stateTint() const {
    if (!isInteractable()) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

UiGraphic* Selectable::tintTarget() const {
    if (UiGraphic* g = targetGraphic.get()) return g;
    return object().getComponent<UiGraphic>();
}

} // namespace stage

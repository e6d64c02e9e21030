#pragma once
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace stage {

// A button. A click (a press and a release inside the same button by one pointer) calls
// the onClick bindings from the scene file, then the listeners added in code. A
// non-interactable button does nothing.
class Button : public Selectable {
public:
    UiEvent<> onClick;

    // Clicks the button as a pointer would (replays, keyboard); nothing if not interactable.
    void Click();

    template <class B> static void describe(B& b);
};

} // namespace stage

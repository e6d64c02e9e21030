/*
 * Runs a button's click handlers and describes its click event and operation after Selectable's
 * own fields.
 */
#include "engine/ui/button.h"

#include "engine/content/describe.h"
#include "engine/runtime.h"

namespace stage {

void Button::Click() {
    if (!isInteractable()) return;
    std::string owner;
    for (const auto& b : onClick.bindings) {
        // Built at the first binding and reused, so a button without bindings never builds the
        // path.
        if (owner.empty()) owner = objectPath(&object());
        invokeBinding(b, nullptr, runtime().log, owner);
    }
    onClick.listeners.raise();
}

template <class B> void Button::describe(B& b) {
    Selectable::describe(b);
    b.field("onClick", &Button::onClick);
    b.op("Click", &Button::Click);
}

STAGE_REGISTER(Button)

} // namespace stage

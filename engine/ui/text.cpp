/*
 * Describes the label's fields for scene files, with those shared by graphics first, and registers
 * the component type.
 */
#include "engine/ui/text.h"

#include "engine/content/describe.h"

namespace stage {

template <class B> void Text::describe(B& b) {
    UiGraphic::describe(b);
    b.field("text", &Text::text);
    b.field("fontSize", &Text::fontSize);
    b.field("alignment", &Text::alignment);
    b.field("bold", &Text::bold);
    b.field("wrap", &Text::wrap);
}

STAGE_REGISTER(Text)

} // namespace stage

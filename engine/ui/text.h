#pragma once
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/painter.h"

namespace stage {

// A UI text label: UTF-8 text with line breaks ("\n"), wrapped inside its UiRect, drawn
// with the DejaVu Sans font. The rasterised text is kept until the text or its style changes.
class Text : public UiGraphic {
public:
    std::string text;
    float fontSize = 36;  // canvas units (reference pixels)
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool bold = false;
    bool wrap = true;

    template <class B> static void describe(B& b);
};

} // namespace stage

#pragma once
#include "engine/scene/component.h"

// Marks a drinking vessel or food container: isCheckGlass is true while it holds something
// to eat or drink.
class IsGlassCheck : public stage::Behaviour {
public:
    bool isCheckGlass = false;

    template <class B> static void describe(B& b) { b.field("isCheckGlass", &IsGlassCheck::isCheckGlass); }
};

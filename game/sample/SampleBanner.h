#pragma once
#include "engine/scene/component.h"

// The sample scene's banner: initialises the advertising SDK and shows a banner at the top.
class SampleBanner : public stage::Behaviour {
public:
    void onStart() override;
    template <class B> static void describe(B&) {}
};

#pragma once
#include "engine/scene/component.h"

// A blinking eyelid: hidden (eyes open) for a random time between minDelay and maxDelay
// seconds, shown (eyes closed) for 0.25 s, and so on. The lid is the sprite renderer on its
// object (IsSpriteRendererBased) or else its UI image (IsImageBased); with neither flag the
// timing still runs and nothing changes on screen.
class EyeScript : public stage::Behaviour {
public:
    // Seconds the eyes stay open, drawn uniformly from [minDelay, maxDelay] for each blink.
    float minDelay = 0;
    float maxDelay = 0;
    bool IsSpriteRendererBased = false;
    bool IsImageBased = false;

    // Seconds the eyes stay closed.
    static constexpr float kClosedSeconds = 0.25f;

    // Hides the lid, then closes it again after the open delay.
    void OpenEyeLid();
    // Shows the lid, then opens it again after kClosedSeconds.
    void CloseEyeLid();

    void onStart() override;

    template <class B> static void describe(B& b);

private:
    void showLid(bool shown);
};

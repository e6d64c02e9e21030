#pragma once
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"

namespace stage { class UiImage; }

// The rating prompt. In a scene that counts (isCounterBased) it asks on start, then after a
// rate-later answer skips afterHowMuchIteration starts of counting scenes in this run; once
// the player chose to rate ("IsWeRated" in the store) it never asks again. It asks only
// while the network is reachable. While it shows, the game's time stands still.
class RateUsScript : public stage::Behaviour {
public:
    // The rating prompt of the scene created last; none once its object is gone.
    static inline stage::Ref<RateUsScript> instance;

    // Full-screen dimming image behind the popup.
    stage::Ref<stage::UiImage> blackTexture;
    // The popup with its two buttons.
    stage::Ref<stage::SceneObject> rateUsPopUp;
    bool isCounterBased = false;
    std::string rateUsLink;
    // Starts of counting scenes skipped after a rate-later answer.
    int afterHowMuchIteration = 4;

    // Starts of counting scenes still to skip in this run (0 when the app starts).
    static inline int iterationCounter = 0;

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

    // Dims the screen over 0.5 s (game time), then shows the popup and stops the game's
    // time. Nothing when the player already rated or the network is unreachable.
    void ShowRateUsPopUp();
    // Clears the dimming over 0.5 s and hides the popup.
    void HideRateUs();
    // Button handlers.
    void rateUsButton();
    void WillRateUsLaterButton();

    template <class B> static void describe(B& b);
};

#pragma once
#include "engine/scene/component.h"
#include "engine/time/sequence.h"

// The two arrows of the left side of the house: back to the front (scene 1) and on to the
// back garden (scene 3). The left side shows the banner.
class Left_Side_NextBtns : public stage::Behaviour {
public:
    // Button handlers: ad pacing, the room locked, then Back() or Next().
    void backBtn();
    void NextkBtn();
    // 0.8 s of game time, the fade, the fade time in real time, then the loading screen.
    stage::Sequence Back();
    stage::Sequence Next();

    void onStart() override;

    template <class B> static void describe(B& b);

private:
    void leave(stage::Sequence road);
    stage::Sequence GoTo(int sceneNumber);
};

#pragma once
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"
#include "engine/time/sequence.h"

// A tap activity that leads to another scene: a door, a window, a path or an arrow. A tap
// locks the room, clicks, lets the ad pacing decide, and 0.01 s later whooshes, fades the
// screen out and, after the fade time in real time, opens the loading screen for
// sceneNumber. A scene file whose sceneNumber is not a scene (0 to 5) is refused at load.
class GoToNewSceneScript : public stage::Behaviour {
public:
    // The scene to go to, 0 to 5.
    int sceneNumber = 0;
    // Played as the screen starts to fade.
    std::shared_ptr<stage::AudioClip> sceneChangeSound;
    // Not played: the click is the sound manager's buttonClick.
    std::shared_ptr<stage::AudioClip> buttonClickSound;

    // The tap (the item mover's tap chain).
    void StartActivity();
    // The scene change: 0.01 s of game time, the whoosh and the fade, the fade time in
    // real time, then the loading screen.
    stage::Sequence NextScene(int sceneNumber);

    template <class B> static void describe(B& b);
};

#pragma once
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"

namespace stage { class UiImage; }

// The main menu's simple settings panel: while it is open the game's time stands still,
// every sound is silent (the listener's volume is 0), the back key opens no exit popup,
// and the menu's play, rate and privacy buttons do nothing.
class SettingHandler : public stage::Behaviour {
public:
    stage::Ref<stage::UiImage> musicOn;
    stage::Ref<stage::UiImage> musicOff;
    stage::Ref<stage::UiImage> soundOn;
    stage::Ref<stage::UiImage> soundOff;
    stage::Ref<stage::SceneObject> Setpanel;
    stage::Ref<stage::SceneObject> Home;
    // True while the panel is open.
    static inline bool isDrag = false;
    bool musicActive = false;
    bool activeSound = false;

    // Button handlers: open, close, and home (which closes the panel's state without
    // hiding the panel and changes no scene by itself).
    void SettingPanel();
    void CrossBtn();
    void HomeButton();

    template <class B> static void describe(B& b);
};

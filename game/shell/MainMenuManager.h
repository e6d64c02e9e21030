#pragma once
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"
#include "engine/time/sequence.h"

// The main menu ("0-Main Menu"): prepares the app for play (screen kept awake, multi-touch
// off, the background music that lives across scenes, the privacy panel on the first run,
// the ads started and the banner shown) and handles the menu's buttons.
class MainMenuManager : public stage::Behaviour {
public:
    std::string PakageID;
    // The play button; its button component is disabled once play was pressed.
    stage::Ref<stage::SceneObject> play;
    stage::Ref<stage::SceneObject> playPolicyPanel;
    // Hidden once play was pressed.
    stage::Ref<stage::SceneObject> SettinBtn;
    // Hidden by the privacy actions.
    stage::Ref<stage::SceneObject> exitPanel;
    // This menu's music object "BGMusic", with an audio source; it becomes bgMusic.
    stage::Ref<stage::SceneObject> bgMusicInstance;
    // The music object that lives across scene loads now.
    static inline stage::Ref<stage::SceneObject> bgMusic;
    stage::Ref<stage::SceneObject> RateBTN;
    stage::Ref<stage::SceneObject> policyPanel;
    // Shown with the policy panel on the first run and after each confirmation of it.
    stage::Ref<stage::SceneObject> exitPopUp;
    stage::Ref<stage::SceneObject> exitBtn;
    stage::Ref<stage::SceneObject> ExitPopBg;
    stage::Ref<stage::SceneObject> blackTexture;

    void onStart() override;

    // Button handlers. Play, rate and the privacy actions do nothing while the settings
    // panel of the menu is open (SettingHandler::isDrag).
    void Playbtn();
    // Opens the store's web page for the app (behind the grown-ups' check when the
    // "parental_gate" setting is on).
    void RateUs();
    void PrivacyPanel();
    void PolicyOk();
    void ExitButtonPressed();
    // 0.8 s of game time, the fade, the fade time in real time, then "1-Front Side".
    stage::Sequence PLay();

    template <class B> static void describe(B& b);
};

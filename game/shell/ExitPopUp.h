#pragma once
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"

namespace stage { class AudioSource; }

// The quit confirmation: the back key (while GameManager::stopEscacpe allows it) or the
// menu's exit button shows the popup over a dimming layer and locks the room; yes quits
// the app, no hides the popup and gives the room back.
class ExitPopUp : public stage::Behaviour {
public:
    stage::Ref<stage::SceneObject> ExitPopBg;
    stage::Ref<stage::SceneObject> blackTexture;
    std::vector<stage::Ref<stage::SceneObject>> arrayOfButtonsToHide;
    stage::Ref<stage::SceneObject> pp_Page;
    stage::Ref<stage::AudioSource> buttonAudioSource;
    std::shared_ptr<stage::AudioClip> buttonClickSound;

    void onStart() override;
    void onUpdate() override;

    void YesButton();
    void NoButton();

    template <class B> static void describe(B& b);
};

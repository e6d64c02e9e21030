#pragma once
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/render/sprite.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"
#include "engine/time/sequence.h"

namespace stage { class AudioSource; }

// The settings popup of a room, on the popup object itself; a settings button toggles it.
// While it is open the game is paused (time scale 0, no touch events, the room locked,
// effect sources and the sound manager's loop silent). It switches music, sound and
// vibration and leads home to the main menu. Three presentations, chosen by the scene:
// sprite buttons (an on and an off picture), bar knobs (the control moves between two
// places), or two volume sliders (isSliderBased, which overrides the other two).
//
// Audio sources are told apart by the name of their object: "BGMusic" is the music,
// "SoundManager" the sound manager's two sources, every other name an effect source.
class SettingScript : public stage::Behaviour {
public:
    static inline stage::Ref<SettingScript> instance;

    // Whether the way home through this popup may show an interstitial.
    bool showAds = false;
    bool isSpriteBased = false;
    bool isBarBased = false;
    bool isSliderBased = false;
    stage::Ref<stage::SceneObject> soundButton;
    stage::Ref<stage::SceneObject> musicButton;
    stage::Ref<stage::SceneObject> crossButton;
    stage::Ref<stage::SceneObject> vibrateButton;
    stage::Ref<stage::SceneObject> homeButton;
    stage::Ref<stage::SceneObject> backBtn;
    stage::Ref<stage::SceneObject> playButton;
    // Played once when sound is switched back on.
    std::shared_ptr<stage::AudioClip> soundOnPlay;
    // Hidden while the popup is open (the room's exit popup, so that the back key waits).
    stage::Ref<stage::SceneObject> exitPopUp;
    // Element 0 on, element 1 off; for vibration element 1 shows while it is enabled.
    std::vector<std::shared_ptr<stage::Sprite>> soundSprite;
    std::vector<std::shared_ptr<stage::Sprite>> musicSprite;
    std::vector<std::shared_ptr<stage::Sprite>> vibrateSprite;

    // Local positions of a bar knob, in canvas units.
    static constexpr stage::Vec3 kKnobOn{44, -4, 0};
    static constexpr stage::Vec3 kKnobOff{160, -4, 0};

    bool isOpen() const { return settingPopUpEnabled; }

    void onStart() override;

    // Button and slider handlers.
    void SettingButtonPressed();
    void SoundButtonPressed();
    void MusicButtonPressed();
    void VibrationButtonPressed();
    void HomeButtonPressed();
    void OnChangingSoundValue();
    void OnChangingMusicValue();
    // 0.8 s of game time, the fade, the fade time in real time, then the main menu.
    stage::Sequence NextScene();

    template <class B> static void describe(B& b);

private:
    void open();
    void close();
    // Finds every audio source of the loaded scenes (active objects).
    void scan();
    void setEffectVolumes(float volume);
    void setNonMusicVolumes(float volume);
    void setMusicVolume(float volume);
    void showSoundState(bool on);
    void showMusicState(bool on);
    void showVibrationState();
    void showPicture(const stage::Ref<stage::SceneObject>& control, const std::vector<std::shared_ptr<stage::Sprite>>& sprites,
                     std::size_t index, bool nativeSize);
    void moveKnob(const stage::Ref<stage::SceneObject>& control, bool on);
    bool inScene(const char* name);

    std::vector<stage::Ref<stage::AudioSource>> audios;
    bool settingPopUpEnabled = false;
};

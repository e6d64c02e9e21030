/*
 * Applies the player's sound, music and vibration choices to a scene and pauses the game while the
 * popup is open. The choices live in GameManager's fields: onStart fills them through
 * SettingsMemory, the handlers change them, and SettingsMemory::save writes them back. To change
 * volumes, scan() refills the audios list and a volume setter then walks it, so a setter reaches
 * only what the last scan found. open() and close() are a pair: what the first hides, silences and
 * stops, the second brings back as far as the settings allow.
 */
#include "game/shell/SettingScript.h"

#include "engine/audio/audio_source.h"
#include "engine/content/describe.h"
#include "game/core/GameStatics.h"
#include "engine/device/install.h"
#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "game/ads/AdsNetwork.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/shell/EnableDisableItems.h"
#include "game/shell/LoadingScene.h"
#include "game/shell/ScreenFader.h"
#include "game/shell/SettingsMemory.h"

namespace {
constexpr const char* kMusicName = "BGMusic";
constexpr const char* kSoundManagerName = "SoundManager";

// Gives null for an empty reference as well as for a control without a slider, so callers need one
// check only.
stage::Slider* sliderOf(const stage::Ref<stage::SceneObject>& o) {
    return o ? o->getComponent<stage::Slider>() : nullptr;
}
// Nothing in this class sets interactable back to true, so this suits only controls of a scene
// that is about to be left.
void makeNonInteractive(const stage::Ref<stage::SceneObject>& o) {
    if (!o) return;
    for (auto* selectable : o->getComponents<stage::Selectable>()) selectable->interactable = false;
}
} // namespace

bool SettingScript::inScene(const char* name) { return runtime().scenes().activeSceneName() == name; }

void SettingScript::scan() {
    audios.clear();
    std::vector<stage::SceneObject*> all;
    runtime().scenes().collectAll(all);
    for (stage::SceneObject* o : all) {
        // Sources on inactive objects are left out and keep their old volume, so an object
        // activated later needs a new scan.
        if (!o->alive() || !o->activeInHierarchy()) continue;
        for (auto* source : o->getComponents<stage::AudioSource>()) audios.emplace_back(source);
    }
}

// Leaves out the sound manager's sources as well as the music; callers set those separately
// through SoundManager.
void SettingScript::setEffectVolumes(float volume) {
    for (auto& ref : audios)
        if (auto* s = ref.get(); s && s->object().name != kMusicName && s->object().name != kSoundManagerName) s->volume = volume;
}

// Unlike setEffectVolumes, this also reaches the sources on the object named "SoundManager".
void SettingScript::setNonMusicVolumes(float volume) {
    for (auto& ref : audios)
        if (auto* s = ref.get(); s && s->object().name != kMusicName) s->volume = volume;
}

void SettingScript::setMusicVolume(float volume) {
    for (auto& ref : audios)
        if (auto* s = ref.get(); s && s->object().name == kMusicName) s->volume = volume;
}

void SettingScript::showPicture(const stage::Ref<stage::SceneObject>& control,
                                const std::vector<std::shared_ptr<stage::Sprite>>& sprites, std::size_t index,
                                bool nativeSize) {
    // The size test has to come before the element is read. A list that holds only the on picture
    // has no element 1, so switching off leaves the control's picture as it is.
    if (!control || index >= sprites.size() || !sprites[index]) return;
    auto* image = control->getComponent<stage::UiImage>();
    if (!image) return;
    image->sprite = sprites[index];
    if (nativeSize) image->SetNativeSize();
}

void SettingScript::moveKnob(const stage::Ref<stage::SceneObject>& control, bool on) {
    if (auto* knob = control.get()) knob->transform().setLocalPosition(on ? kKnobOn : kKnobOff);
}

// The sprite and bar flags do not exclude each other: with both set, the picture changes and the
// knob moves.
void SettingScript::showSoundState(bool on) {
    if (isSliderBased) return;
    if (isSpriteBased) showPicture(soundButton, soundSprite, on ? 0 : 1, true);
    if (isBarBased) moveKnob(soundButton, on);
}

void SettingScript::showMusicState(bool on) {
    if (isSliderBased) return;
    if (isSpriteBased) showPicture(musicButton, musicSprite, on ? 0 : 1, true);
    if (isBarBased) moveKnob(musicButton, on);
}

// Runs in all three presentations, sliders included; a scene without vibration pictures is left
// alone by the checks in showPicture.
void SettingScript::showVibrationState() { showPicture(vibrateButton, vibrateSprite, GameManager::disableVibration ? 0 : 1, false); }

void SettingScript::onStart() {
    // The kept values must be in GameManager before the volumes, sliders and pictures below are
    // set from them.
    SettingsMemory::restore(runtime());
    SoundManager* sound = SoundManager::instance.get();
    if (isSliderBased) {
        scan();
        setEffectVolumes(GameManager::soundValue);
        setMusicVolume(GameManager::musicValue);
        if (sound) sound->ChangeVolume(GameManager::soundValue);
        // Set without notifying, so that filling in the sliders does not count as a change by the
        // player.
        if (auto* slider = sliderOf(soundButton)) slider->setValueWithoutNotify(GameManager::soundValue);
        if (auto* slider = sliderOf(musicButton)) slider->setValueWithoutNotify(GameManager::musicValue);
    } else {
        showMusicState(GameManager::musicState);
        scan();
        // The button presentations play music at bgMusicVolume or not at all; musicValue counts
        // only for sliders.
        setMusicVolume(GameManager::musicState ? GameManager::bgMusicVolume : 0.f);
        showSoundState(GameManager::soundState);
        const float effects = GameManager::soundState ? 1.f : 0.f;
        setNonMusicVolumes(effects);
        if (sound) sound->ChangeVolume(effects);
    }
    // The picture tells the vibration setting from the start, also after a change in an
    // earlier scene.
    showVibrationState();
    // Hiding comes last, once the controls show the current settings; from here on open() makes
    // the popup visible.
    object().setActive(false);
}

void SettingScript::SettingButtonPressed() {
    if (settingPopUpEnabled) close();
    else open();
}

void SettingScript::open() {
    settingPopUpEnabled = true;
    setActive(exitPopUp, false);
    if (auto* lock = EnableDisableItems::instance.get()) lock->DisableInteractiveItems();
    // The popup is still hidden at this point, so sources on it are not collected and keep their
    // volume. The music is not silenced either, which lets the player hear a change to it.
    scan();
    setEffectVolumes(0);
    if (auto* sound = SoundManager::instance.get())
        if (auto* loop = sound->loopSource.get()) loop->volume = 0;
    if (inScene("0-Main Menu")) setActive(playButton, false);
    object().setActive(true);
    if (auto* ads = AdsNetwork::instance.get()) ads->ShowBanner();
    GameManager::gamePaused = true;
    runtime().clock.timeScale = 0;
}

void SettingScript::close() {
    runtime().clock.timeScale = 1;
    settingPopUpEnabled = false;
    if (auto* ads = AdsNetwork::instance.get()) {
        if (inScene("0-Main Menu") || inScene("2-Left Side")) ads->ShowBanner();
        else ads->HideBanner();
    }
    GameManager::gamePaused = false;
    setActive(exitPopUp, true);
    if (auto* lock = EnableDisableItems::instance.get()) {
        lock->EnableInteractiveItems();
        // Paints the first button named "CharacterButton" white and stops there, even if it has no
        // image. It follows EnableInteractiveItems so that white is the colour that remains.
        for (auto& entry : lock->buttons) {
            stage::SceneObject* button = entry.get();
            if (!button || button->name != "CharacterButton") continue;
            if (auto* image = button->getComponent<stage::UiImage>()) image->color = {1, 1, 1, 1};
            break;
        }
    }
    SoundManager* sound = SoundManager::instance.get();
    if (isSliderBased) {
        scan();
        setEffectVolumes(GameManager::soundValue);
        setMusicVolume(GameManager::musicValue);
        if (sound) sound->ChangeVolume(GameManager::soundValue);
    } else if (GameManager::soundState) {
        scan();
        setEffectVolumes(1);
        if (sound) sound->ChangeVolume(1);
    }
    SettingsMemory::save(runtime());
    if (inScene("0-Main Menu")) setActive(playButton, true);
    object().setActive(false);
}

// Both branches change soundState before the common save at the end, which would otherwise keep
// the old value.
void SettingScript::SoundButtonPressed() {
    if (GameManager::soundState) {
        showSoundState(false);
        if (isBarBased && !isSliderBased) runtime().log.write("here");
        scan();
        setNonMusicVolumes(0);
        if (auto* sound = SoundManager::instance.get()) sound->ChangeVolume(0);
        GameManager::soundState = false;
    } else {
        showSoundState(true);
        if (auto* sound = SoundManager::instance.get())
            if (auto* effects = sound->effectSource.get()) {
                effects->volume = 1;
                if (soundOnPlay) effects->PlayOneShot(soundOnPlay);
            }
        GameManager::soundState = true;
    }
    SettingsMemory::save(runtime());
}

void SettingScript::MusicButtonPressed() {
    scan();
    if (GameManager::musicState) {
        showMusicState(false);
        setMusicVolume(0);
        GameManager::musicState = false;
    } else {
        showMusicState(true);
        setMusicVolume(GameManager::bgMusicVolume);
        GameManager::musicState = true;
    }
    SettingsMemory::save(runtime());
}

void SettingScript::VibrationButtonPressed() {
    if (GameManager::disableVibration) {
        GameManager::disableVibration = false;
        // The device shakes once when vibration is switched on, so the player feels the choice.
        if (auto* services = runtime().system<stage::DeviceServices>()) services->device.vibrate();
    } else {
        GameManager::disableVibration = true;
    }
    showVibrationState();
    SettingsMemory::save(runtime());
}

// Only records the value, since effects are silent while the popup is open; close() applies and
// saves it.
void SettingScript::OnChangingSoundValue() {
    if (auto* slider = sliderOf(soundButton)) GameManager::soundValue = slider->value();
}

// The music volume follows the slider at once, but the value reaches the store only with the next
// save, in close() or HomeButtonPressed.
void SettingScript::OnChangingMusicValue() {
    stage::Slider* slider = sliderOf(musicButton);
    if (!slider) return;
    scan();
    setMusicVolume(slider->value());
    GameManager::musicValue = slider->value();
}

void SettingScript::HomeButtonPressed() {
    // NextScene first waits in game time, which stands still at time scale 0, so the clock must
    // run again before the sequence starts.
    runtime().clock.timeScale = 1;
    makeNonInteractive(crossButton);
    makeNonInteractive(homeButton);
    makeNonInteractive(backBtn);
    makeNonInteractive(vibrateButton);
    makeNonInteractive(soundButton);
    makeNonInteractive(musicButton);

    auto* services = runtime().system<stage::DeviceServices>();
    // Ads need the device services, a stored "DisableAds" of 0 and a network connection; showAds
    // then decides for this scene.
    const bool adsAllowed = services && services->store.get("DisableAds") == 0 &&
                            services->device.networkReachability() != stage::NetworkReachability::None;
    GameManager::showAdsOnHome = adsAllowed && showAds;

    GameManager::gamePaused = false;
    // The pause has ended but the room is locked, so items cannot be used during the wait and the
    // fade.
    if (auto* lock = EnableDisableItems::instance.get()) lock->DisableInteractiveItems();
    SettingsMemory::save(runtime());
    startSequence(*this, NextScene());
}

// FadeOut returns the seconds the second wait lasts, so the scene is loaded only after that time
// has passed.
stage::Sequence SettingScript::NextScene() {
    co_await stage::waitSeconds(0.8f);
    co_await stage::waitRealSeconds(ScreenFader::FadeOut());
    LoadingScene::LoadScene(runtime(), 0);
}

// The strings are the names handed to the builder, separate from the C++ names, so renaming a
// member does not change them. The template's body is visible in this file only.
template <class B> void SettingScript::describe(B& b) {
    b.field("showAds", &SettingScript::showAds);
    b.field("isSpriteBased", &SettingScript::isSpriteBased);
    b.field("isBarBased", &SettingScript::isBarBased);
    b.field("isSliderBased", &SettingScript::isSliderBased);
    b.field("soundButton", &SettingScript::soundButton);
    b.field("musicButton", &SettingScript::musicButton);
    b.field("crossButton", &SettingScript::crossButton);
    b.field("vibrateButton", &SettingScript::vibrateButton);
    b.field("homeButton", &SettingScript::homeButton);
    b.field("backBtn", &SettingScript::backBtn);
    b.field("playButton", &SettingScript::playButton);
    b.field("soundOnPlay", &SettingScript::soundOnPlay);
    b.field("exitPopUp", &SettingScript::exitPopUp);
    b.field("soundSprite", &SettingScript::soundSprite);
    b.field("musicSprite", &SettingScript::musicSprite);
    b.field("vibrateSprite", &SettingScript::vibrateSprite);
    b.field("settingPopUpEnabled", &SettingScript::settingPopUpEnabled);
    b.op("SettingButtonPressed", &SettingScript::SettingButtonPressed);
    b.op("SoundButtonPressed", &SettingScript::SoundButtonPressed);
    b.op("MusicButtonPressed", &SettingScript::MusicButtonPressed);
    b.op("VibrationButtonPressed", &SettingScript::VibrationButtonPressed);
    b.op("HomeButtonPressed", &SettingScript::HomeButtonPressed);
    b.op("OnChangingSoundValue", &SettingScript::OnChangingSoundValue);
    b.op("OnChangingMusicValue", &SettingScript::OnChangingMusicValue);
}

STAGE_REGISTER(SettingScript)
PLAYHOUSE_STATICS(SettingScript, SettingScript::instance)

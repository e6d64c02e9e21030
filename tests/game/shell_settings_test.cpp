// The settings popup of a room in each of its three presentations: what it silences while
// open and gives back when closed, the sound, music and vibration switches, the way home,
// the banner by scene, and the settings kept across runs when asked.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "game/core/SoundManager.h"
#include "game/shell/SettingScript.h"
#include "tests/game/shell_app.h"

using shell_test::App;
using shell_test::TempDir;

namespace {

// SoundSwitchedOff... and MusicComesBack... run on Sprite and Bar only, since they press on/off
// switches; the Slider look sets its sound through a slider value instead.
enum class Look { Sprite, Bar, Slider };
// The name is more than a trace label: roomText pastes it into the prefab path, so Look::Bar loads
// prefabs/shell/room_ui_bar.json. Changing a name here means renaming the prefab too.
const char* lookName(Look l) { return l == Look::Sprite ? "sprite" : l == Look::Bar ? "bar" : "slider"; }

// A room with the sound manager, the music, one more effect source ("Radio") and the room
// UI of one presentation.
std::string roomText(Look look) {
    // The raw string breaks off inside the prefab path so that the look's name can be put in, then
    // resumes with ".json". The 0.5 on BGMusic is only the scene's value; the last test expects a
    // freshly opened room to play at 1.
    return std::string(R"({"objects": [
      {"name": "AdsNetwork", "components": [{"type": "AdsNetwork"}]},
      {"name": "GameManager", "components": [{"type": "GameManager"}]},
      {"name": "SoundManager", "components": [{"id": "fx", "type": "AudioSource", "playOnAwake": false},
         {"id": "loop", "type": "AudioSource", "loop": true, "playOnAwake": false},
         {"type": "SoundManager", "effectSource": {"ref": "fx"}, "loopSource": {"ref": "loop"}, "buttonClick": "sounds/click.wav"}]},
      {"name": "BGMusic", "components": [{"type": "AudioSource", "clip": "sounds/music_loop.ogg", "loop": true, "volume": 0.5}]},
      {"name": "Radio", "components": [{"type": "AudioSource", "clip": "sounds/music_loop.ogg", "loop": true}]},
      {"name": "EnableDisableItems", "components": [{"type": "EnableDisableItems", "buttons": [{"ref": "ui/settingsButton"}]}]},
      {"name": "Screen Fader", "components": [{"type": "ScreenFader"}]},
      {"id": "ui", "prefab": "prefabs/shell/room_ui_)") + lookName(look) + R"(.json"}]})";
}

// A running room with its popup closed at first. The helpers turn short control names into full
// object paths, and `look` decides which path stands for the sound or music switch.
struct Settings {
    App app;
    Look look;
    explicit Settings(Look l, const std::string& scene = "4-Lounge", std::string dataDir = "",
                      std::vector<std::pair<std::string, std::string>> settings = {})
        : app(std::move(dataDir), true, std::move(settings)), look(l) {
        // ASSERT macros return from the function and cannot be used in a constructor, so a room
        // that fails to open is recorded as a failure and the test body still runs.
        if (!app.openText(roomText(l), scene)) ADD_FAILURE() << app.error;
        // Two frames let the components start; the first test relies on this when it expects the
        // popup to be hidden already.
        app.frames(2);
    }
    float volume(const std::string& object) { return app.at<stage::AudioSource>(object)->volume; }
    // Both sources sit on the one SoundManager object and have the same type, so a lookup by path
    // and type could not tell them apart; the manager's own references can.
    float effects() { return SoundManager::instance->effectSource->volume; }
    float loop() { return SoundManager::instance->loopSource->volume; }
    SettingScript& popup() { return *app.at<SettingScript>("Room UI/Settings Popup"); }
    std::string press(const std::string& control) { return app.click("Room UI/Settings Popup/Card/" + control); }
    // In the Bar look the clickable part is a knob nested in its switch; otherwise the control
    // lies directly on the card.
    std::string sound() { return look == Look::Bar ? "Sound Switch/Sound Knob" : "Sound"; }
    std::string music() { return look == Look::Bar ? "Music Switch/Music Knob" : "Music"; }
    // The settings button opens the popup (and is locked with the room while it is open);
    // the popup's cross closes it.
    void toggle() {
        // Read before the click, because the click changes it. Calls therefore alternate: the
        // first opens, the second closes.
        const bool open = popup().isOpen();
        EXPECT_EQ(open ? press("Close") : app.click("Room UI/Settings Button"), "");
    }
};

const Look kLooks[] = {Look::Sprite, Look::Bar, Look::Slider};

TEST(SettingsPopup, OpeningPausesAndSilencesTheEffectsClosingGivesThemBack) {
    for (Look look : kLooks) {
        SCOPED_TRACE(lookName(look));
        Settings s(look);
        EXPECT_FALSE(s.app.at("Room UI/Settings Popup")->activeSelf()) << "hidden after its start";
        // The slider is moved while the popup is open, and the popup is closed again so that the
        // checks below start from the same closed state in each look.
        if (look == Look::Slider) {
            auto* slider = s.app.at<stage::Slider>("Room UI/Settings Popup/Card/Sound Slider");
            ASSERT_NE(slider, nullptr);
            s.toggle();
            slider->setValue(0.4f);
            s.toggle();
            EXPECT_FLOAT_EQ(GameManager::soundValue, 0.4f);
        }
        // A value other than 1 shows that closing restores the chosen volume, not simply full
        // volume.
        const float effectsBack = look == Look::Slider ? 0.4f : 1.f;
        s.toggle();
        EXPECT_TRUE(s.popup().isOpen());
        EXPECT_TRUE(GameManager::gamePaused);
        EXPECT_EQ(s.app.rt.clock.timeScale, 0.f);
        EXPECT_EQ(s.volume("Radio"), 0.f);
        EXPECT_EQ(s.loop(), 0.f);
        EXPECT_EQ(s.effects(), effectsBack) << "the sound manager's effects stay, for the popup's own sounds";
        // Taken while the popup is open and compared after closing, so any fade or reset in
        // between would show.
        const float music = s.volume("BGMusic");
        s.app.seconds(0.5);
        s.toggle();
        EXPECT_FALSE(GameManager::gamePaused);
        EXPECT_EQ(s.app.rt.clock.timeScale, 1.f);
        EXPECT_FLOAT_EQ(s.volume("Radio"), effectsBack);
        EXPECT_FLOAT_EQ(s.loop(), effectsBack);
        EXPECT_FLOAT_EQ(s.volume("BGMusic"), music) << "the music plays on at its volume throughout";
    }
}

TEST(SettingsPopup, SoundSwitchedOffStaysOffAndSwitchedOnPlaysItsJingleAtOnce) {
    for (Look look : {Look::Sprite, Look::Bar}) {
        SCOPED_TRACE(lookName(look));
        Settings s(look);
        s.toggle();
        // Fatal on failure, since everything after it depends on the switch having been pressed.
        ASSERT_EQ(s.press(s.sound()), "");
        EXPECT_FALSE(GameManager::soundState);
        stage::SceneObject* control = s.app.at("Room UI/Settings Popup/Card/" + s.sound());
        if (look == Look::Sprite) {
            EXPECT_EQ(control->getComponent<stage::UiImage>()->sprite->path, "art/shell/sound_off.svg");
        } else {
            // The knob shows its state by position, the sprite look by a different picture.
            EXPECT_EQ(control->transform().localPosition().x, SettingScript::kKnobOff.x);
        }
        // Closing normally gives the volumes back; with the sound off they must stay at 0, the
        // manager's effects included.
        s.toggle();
        EXPECT_EQ(s.volume("Radio"), 0.f);
        EXPECT_EQ(s.effects(), 0.f);
        EXPECT_EQ(s.loop(), 0.f);

        s.toggle();
        ASSERT_EQ(s.press(s.sound()), "");
        EXPECT_TRUE(GameManager::soundState);
        EXPECT_EQ(s.effects(), 1.f);
        EXPECT_TRUE(s.app.played("sounds/sound_on.wav")) << "at once, on the sound manager";
        EXPECT_EQ(s.volume("Radio"), 0.f) << "the others wait for the popup to close";
        s.toggle();
        EXPECT_EQ(s.volume("Radio"), 1.f);
    }
}

TEST(SettingsPopup, MusicComesBackAtTheRecordsVolumeAndVibrationOnlyWhenEnabled) {
    for (Look look : {Look::Sprite, Look::Bar}) {
        SCOPED_TRACE(lookName(look));
        Settings s(look);
        // Set after the room has started, and different from both the scene's 0.5 and the usual 1,
        // so 0.7 can only come from this field.
        GameManager::bgMusicVolume = 0.7f;
        s.toggle();
        ASSERT_EQ(s.press(s.music()), "");
        EXPECT_EQ(s.volume("BGMusic"), 0.f);
        ASSERT_EQ(s.press(s.music()), "");
        EXPECT_FLOAT_EQ(s.volume("BGMusic"), 0.7f);

        // Held by reference, so the count read below moves from 0 to 1 as the switch is pressed.
        const auto& record = s.app.device().device.record();
        // The flag is inverted: the first press sets disableVibration to true and must not buzz,
        // the second clears it and buzzes once.
        ASSERT_EQ(s.press("Vibrate"), "");
        EXPECT_TRUE(GameManager::disableVibration);
        EXPECT_EQ(record.vibrations, 0);
        EXPECT_EQ(s.app.at<stage::UiImage>("Room UI/Settings Popup/Card/Vibrate")->sprite->path, "art/shell/vibrate_off.svg");
        ASSERT_EQ(s.press("Vibrate"), "");
        EXPECT_FALSE(GameManager::disableVibration);
        EXPECT_EQ(record.vibrations, 1);
    }
}

TEST(SettingsPopup, HomeLeadsToTheMenuWithoutAnAdWhenAdsAreSwitchedOff) {
    struct Case { int disableAds; bool popupShowsAds; bool expected; };
    // The stored switch outranks the popup's own flag: {1, true} gives no ad, while with 0 stored
    // the popup's flag decides.
    for (const Case c : {Case{1, true, false}, Case{0, true, true}, Case{0, false, false}}) {
        SCOPED_TRACE(c.disableAds);
        Settings s(Look::Slider);
        // Both values are set after the room has opened, so the popup has to honour what holds
        // when Home is pressed.
        s.app.device().store.set("DisableAds", c.disableAds);
        s.popup().showAds = c.popupShowsAds;
        s.toggle();
        ASSERT_EQ(s.press("Home"), "");
        EXPECT_EQ(GameManager::showAdsOnHome, c.expected);
        EXPECT_EQ(s.app.rt.clock.timeScale, 1.f);
        EXPECT_FALSE(GameManager::gamePaused);
        // The controls lock for the 1.6 s way out, so a second tap cannot close the popup or press
        // Home again.
        EXPECT_FALSE(s.app.at<stage::Button>("Room UI/Settings Popup/Card/Close")->interactable);
        EXPECT_FALSE(s.app.at<stage::Button>("Room UI/Settings Popup/Card/Home")->interactable);
        EXPECT_FALSE(s.app.at<stage::Slider>("Room UI/Settings Popup/Card/Sound Slider")->interactable);
        // Waits at most 3 s; the accepted range is 1.54 to 1.66 s.
        const double took = s.app.until([&] { return s.app.scene() == "LoadingScene"; }, 3);
        EXPECT_NEAR(took, 1.6, 0.06);
        EXPECT_EQ(LoadingScene::SceneNumber, 0);
        // The log line is counted only after two more seconds, so a late or repeated entry is
        // caught as well.
        s.app.seconds(2);
        EXPECT_EQ(s.app.logCount("Enter Show ADs On Home"), c.expected ? 1 : 0);
    }
}

TEST(SettingsPopup, ClosingShowsTheBannerOnTheLeftSideAndHidesItElsewhere) {
    struct Case { const char* scene; bool banner; };
    for (const Case c : {Case{"1-Front Side", false}, Case{"2-Left Side", true}, Case{"4-Lounge", false}}) {
        SCOPED_TRACE(c.scene);
        Settings s(Look::Sprite, c.scene);
        s.app.seconds(2);
        // Fatal, because without a visible banner the cases that expect it hidden would pass
        // without proving anything.
        ASSERT_TRUE(s.app.sdk().bannerVisible());
        s.toggle();
        EXPECT_TRUE(s.app.sdk().bannerVisible()) << "shown while the popup is open";
        s.toggle();
        EXPECT_EQ(s.app.sdk().bannerVisible(), c.banner);
    }
}

TEST(SettingsMemory, KeptAcrossRunsOnlyWhenAsked) {
    struct Case { const char* remember; bool kept; };
    for (const Case c : {Case{"on", true}, Case{"off", false}}) {
        SCOPED_TRACE(c.remember);
        // Declared outside the inner block so that the directory outlives the first run and the
        // second can read it; each case gets a fresh one.
        TempDir data;
        {
            // The block ends the first run, destroying its App before the second opens on the same
            // directory.
            Settings s(Look::Sprite, "4-Lounge", data.str(), {{"remember_settings", c.remember}});
            s.toggle();
            ASSERT_EQ(s.press("Sound"), "");
            ASSERT_EQ(s.press("Music"), "");
            ASSERT_EQ(s.press("Vibrate"), "");
            s.toggle();
        }
        Settings s(Look::Sprite, "4-Lounge", data.str(), {{"remember_settings", c.remember}});
        // Three presses switched everything off. If kept, soundState and musicState are false but
        // disableVibration is true; if not, all three are back at their defaults.
        EXPECT_EQ(GameManager::soundState, !c.kept);
        EXPECT_EQ(GameManager::musicState, !c.kept);
        EXPECT_EQ(GameManager::disableVibration, c.kept);
        EXPECT_EQ(s.volume("Radio"), c.kept ? 0.f : 1.f);
        EXPECT_EQ(s.volume("BGMusic"), c.kept ? 0.f : 1.f);
        // The picture is checked without opening the popup, so it must already match the state
        // once the room has started.
        EXPECT_EQ(s.app.at<stage::UiImage>("Room UI/Settings Popup/Card/Sound")->sprite->path,
                  c.kept ? "art/shell/sound_off.svg" : "art/shell/sound_on.svg");
    }
}

} // namespace

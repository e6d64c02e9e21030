// The main menu on a fresh data folder and on later starts: the privacy panel, the back key
// and the exit popup, play, the settings panel, and the rating prompt's schedule.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/shell/EnableDisableItems.h"
#include "game/shell/ParentalGate.h"
#include "game/shell/RateUsScript.h"
#include "game/shell/SettingHandler.h"
#include "tests/game/shell_app.h"

using shell_test::App;
using shell_test::TempDir;

namespace {

// Drives the real main menu scene through presses, back key events and simulated time, then checks
// what is on screen, the game's static flags, the stored values and the opened links. An App
// stands for one run of the program: two Apps on the same data folder play a restart, so stored
// answers carry over while the rating prompt's count starts again. The App's second argument is
// whether the device has a network, which the rating prompt needs before it shows.
constexpr const char* kMenu = "0-Main Menu";

// Counts an object as hidden when it, or any parent, is inactive, and also when nothing exists at
// the path.
bool shown(App& app, const std::string& path) {
    stage::SceneObject* o = app.at(path);
    return o && o->activeInHierarchy();
}

// The extra frame lets the menu react to the key before the caller checks anything.
void back(App& app) {
    app.hooks.back();
    app.frames(1);
}

TEST(MainMenu, FirstStartShowsThePrivacyPanelAndTheBackKeyWaitsForItsConfirmation) {
    TempDir data;
    {
        App app(data.str(), false);
        ASSERT_TRUE(app.open(kMenu)) << app.error;
        app.frames(2);
        EXPECT_TRUE(shown(app, "Popups/Policy Panel"));
        // False means the back key is held off; it is true again once nothing covers the menu.
        EXPECT_FALSE(GameManager::stopEscacpe);
        back(app);
        EXPECT_FALSE(shown(app, "Popups/Exit Popup")) << "the back key does nothing over the policy panel";

        ASSERT_EQ(app.click("Popups/Policy Panel/Card/OK"), "");
        EXPECT_FALSE(shown(app, "Popups/Policy Panel"));
        back(app);
        EXPECT_TRUE(shown(app, "Popups/Exit Popup"));
        EXPECT_TRUE(shown(app, "Popups/Exit Dim"));
        EnableDisableItems* lock = EnableDisableItems::instance.get();
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(lock->lockDepth(), 1);
        EXPECT_FALSE(app.at<stage::Button>("Canvas/Play")->interactable);
        // The depth must stay at 1 here: a second lock would need two unlocks, and the single No
        // below would leave Play disabled.
        back(app);
        EXPECT_EQ(lock->lockDepth(), 1) << "the popup does not open twice";

        ASSERT_EQ(app.click("Popups/Exit Popup/No"), "");
        EXPECT_FALSE(shown(app, "Popups/Exit Popup"));
        EXPECT_EQ(lock->lockDepth(), 0);
        EXPECT_TRUE(app.at<stage::Button>("Canvas/Play")->interactable) << "no gives the menu back";
        EXPECT_EQ(app.device().store.get("AdsPopUp"), 1);
        EXPECT_EQ(app.device().store.get("ConsentSet"), 1);
    }
    {
        // The first App has gone out of scope by now, so only what it stored in the folder can
        // keep the policy panel away.
        App app(data.str(), false);  // the app started again on the same device
        ASSERT_TRUE(app.open(kMenu)) << app.error;
        app.frames(2);
        EXPECT_FALSE(shown(app, "Popups/Policy Panel"));
        back(app);
        EXPECT_TRUE(shown(app, "Popups/Exit Popup")) << "the back key opens the exit popup at once";
        ASSERT_EQ(app.click("Popups/Exit Popup/Yes"), "");
        app.frames(1);
        EXPECT_TRUE(app.rt.quitRequested);
    }
}

TEST(MainMenu, PlayPressedTwiceLeavesOnceForTheFront) {
    App app("", false);
    ASSERT_TRUE(app.open(kMenu)) << app.error;
    app.frames(2);
    ASSERT_EQ(app.click("Canvas/Play"), "");
    EXPECT_NE(app.click("Canvas/Play"), "") << "the second press finds the button disabled";
    EXPECT_FALSE(shown(app, "Canvas/Settings"));
    int loadingScreens = 0;
    std::string last = app.scene();
    // Counts changes into the loading screen, not frames spent on it. At 0.02 s a frame the loop
    // covers 3 s: the loading screen is due after about 1.6 s and its bar needs 3.33 s, so the run
    // ends before the next scene.
    for (int i = 0; i < 150; ++i) {
        app.frames(1);
        if (app.scene() != last && app.scene() == "LoadingScene") ++loadingScreens;
        last = app.scene();
        // About 1.42 s after the press, just short of the 1.6 s that the two waits add up to.
        if (i == 70) {
            EXPECT_EQ(app.scene(), kMenu) << "0.8 s, then the fade wait of 0.8 s";
        }
    }
    EXPECT_EQ(loadingScreens, 1);
    EXPECT_EQ(LoadingScene::SceneNumber, 1);
    EXPECT_TRUE(app.rt.log.contains("Show Ads On Home: False"));
    EXPECT_TRUE(app.rt.log.contains("Show Ads: False"));
}

TEST(MainMenu, PlayRateAndPrivacyDoNothingWhileTheSettingsPanelIsOpen) {
    // With the gate on, Rate would open the gate rather than the store, and an empty list of links
    // would prove nothing about the settings panel.
    App app("", false, {{"parental_gate", "off"}});
    ASSERT_TRUE(app.open(kMenu)) << app.error;
    app.frames(2);
    ASSERT_EQ(app.click("Canvas/Settings"), "");
    EXPECT_TRUE(SettingHandler::isDrag);
    EXPECT_EQ(app.rt.clock.timeScale, 0.f);
    // An empty string means the press was delivered, so the buttons are still interactive and it
    // is their handlers that must ignore it.
    for (const char* button : {"Canvas/Play", "Canvas/Rate", "Canvas/Privacy"}) EXPECT_EQ(app.click(button), "") << button;
    app.seconds(3);
    EXPECT_EQ(app.scene(), kMenu);
    // Play hides this button as soon as it is pressed, so seeing it shows that Play never started,
    // even though the game's time is stopped.
    EXPECT_TRUE(shown(app, "Canvas/Settings"));
    EXPECT_TRUE(app.device().device.record().openedLinks.empty());
    EXPECT_FALSE(app.rt.log.contains("Show Ads: False"));
    ASSERT_EQ(app.click("Popups/Settings Panel/Card/Close"), "");
    EXPECT_FALSE(SettingHandler::isDrag);
    EXPECT_EQ(app.rt.clock.timeScale, 1.f);
    EXPECT_TRUE(GameManager::stopEscacpe);
}

// Starts of the menu in one run of the app; whether each showed the rating prompt.
std::vector<bool> startsAsking(App& app, int starts, const char* answer) {
    std::vector<bool> asked;
    for (int i = 0; i < starts; ++i) {
        EXPECT_TRUE(app.open(kMenu)) << app.error;
        // Long enough for the prompt to appear if this start is one that asks.
        app.seconds(0.7);
        const bool up = shown(app, "Popups/Rate Popup");
        asked.push_back(up);
        if (up) {
            EXPECT_EQ(app.rt.clock.timeScale, 0.f) << "the game's time stands still under the prompt";
            // Each prompt is answered before the next start, because the answer also sets the
            // game's time running again.
            EXPECT_EQ(app.click(answer), "");
            EXPECT_EQ(app.rt.clock.timeScale, 1.f);
        }
    }
    return asked;
}

TEST(RatingPrompt, AsksAgainOnTheFifthStartAfterLaterAndNeverAfterRating) {
    TempDir data;
    {
        App app(data.str(), true, {{"parental_gate", "off"}});
        // Later on start 1 keeps starts 2 to 5 quiet, start 6 asks again, and Later there silences
        // start 7.
        EXPECT_EQ(startsAsking(app, 7, "Popups/Rate Popup/Later"),
                  (std::vector<bool>{true, false, false, false, false, true, false}));
    }
    {
        App app(data.str(), true, {{"parental_gate", "off"}});  // restarted: the count starts over
        EXPECT_EQ(startsAsking(app, 2, "Popups/Rate Popup/Rate"), (std::vector<bool>{true, false}));
        EXPECT_EQ(app.device().store.get("IsWeRated"), 1);
        ASSERT_EQ(app.device().device.record().openedLinks.size(), 1u);
        EXPECT_EQ(app.device().device.record().openedLinks[0], "https://store.example/store/apps/details?id=com.playhouse.pretendplay");
    }
    {
        App app(data.str(), true, {{"parental_gate", "off"}});
        // Six starts reach the one that would ask again after Later, so the stored rating is what
        // keeps all of them quiet.
        EXPECT_EQ(startsAsking(app, 6, "Popups/Rate Popup/Later"), std::vector<bool>(6, false));
    }
}

TEST(RatingPrompt, StaysHiddenWithoutANetworkAndAsksAtTheNextStartWithOne) {
    App app("", false);
    EXPECT_EQ(startsAsking(app, 2, "Popups/Rate Popup/Later"), (std::vector<bool>{false, false}));
    // Starts without a network leave the count at 0, so they use up none of the wait and the first
    // start with a network asks at once.
    EXPECT_EQ(RateUsScript::iterationCounter, 0);
    app.hooks.network(true);
    EXPECT_EQ(startsAsking(app, 1, "Popups/Rate Popup/Later"), (std::vector<bool>{true}));
}

} // namespace

// The loading screen and the roads between scenes: the typed message, the bar, the paced
// interstitial, the fader, the door taps and the left side's arrows, on the real scenes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/content/registry.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_overlay.h"
#include "engine/render/texture_cache.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/shell/GoToNewSceneScript.h"
#include "game/shell/Left_Side_NextBtns.h"
#include "game/shell/ScreenFader.h"
#include "tests/game/shell_app.h"

using shell_test::App;

namespace {

struct MessageCase {
    bool showAds, showAdsOnHome;
    const char* message;
    int requests;  // interstitials asked for at half
};

TEST(LoadingScreen, TypesTheMessageTheFlagsChooseAndAsksForOneInterstitialPerFlag) {
    const MessageCase cases[] = {
        {false, false, " LOADING\nPLEASE WAIT...", 0},
        {true, false, " LOADING AD\nPLEASE WAIT...", 1},
        {false, true, " LOADING AD\nPLEASE WAIT...", 1},
        {true, true, " LOADING AD\nPLEASE WAIT...", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("showAds ") + (c.showAds ? "on" : "off") + ", showAdsOnHome " + (c.showAdsOnHome ? "on" : "off"));
        App app;
        ASSERT_TRUE(app.open("LoadingScene")) << app.error;
        GameManager::showAds = c.showAds;
        GameManager::showAdsOnHome = c.showAdsOnHome;
        auto* label = app.at<stage::Text>("Canvas/Card/Message");
        ASSERT_NE(label, nullptr);
        // 0.2 s, then a character every 0.3 s: four characters after 1.25 s.
        app.seconds(1.26);
        EXPECT_EQ(label->text, std::string(c.message).substr(0, 4));
        app.seconds(1.0);  // past half of the bar
        EXPECT_EQ(app.logCount("Enter Show ADs "), c.showAds ? 1 : 0);
        EXPECT_EQ(app.logCount("Enter Show ADs On Home"), c.showAdsOnHome ? 1 : 0);
        EXPECT_EQ(app.sdkCount("call showInterstitial") + app.sdkCount("call loadInterstitial") - 1, c.requests)
            << "one load at start, then one show or load per request";
        EXPECT_FALSE(GameManager::showAds);
        EXPECT_FALSE(GameManager::showAdsOnHome);
    }
}

// The typing tick follows the player's sound setting: silent with sound off (or its slider at
// 0), at the scene's volume times the slider's value otherwise; it ticks while the message is
// typed, from the first character on.
TEST(LoadingScreen, TheTypingTickFollowsTheSoundSetting) {
    struct Case {
        bool soundState;
        float soundValue;
        float volume;  // of the tick; < 0: never started
    };
    const Case cases[] = {{true, 1.f, 0.6f}, {true, 0.5f, 0.3f}, {false, 1.f, -1}, {true, 0.f, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("sound ") + (c.soundState ? "on" : "off") + " at " + std::to_string(c.soundValue));
        App app;
        GameManager::soundState = c.soundState;
        GameManager::soundValue = c.soundValue;
        ASSERT_TRUE(app.open("LoadingScene")) << app.error;
        app.seconds(0.1);
        EXPECT_LT(app.soundStart("sounds/typing.wav"), 0) << "nothing is typed in the first 0.2 s";
        app.seconds(1.0);
        const stage::SoundRecord* tick = nullptr;
        for (const auto& s : app.sounds())
            if (s.clip == "sounds/typing.wav") tick = &s;
        if (c.volume < 0) {
            EXPECT_EQ(tick, nullptr) << "the tick started at volume " << tick->volume;
        } else {
            ASSERT_NE(tick, nullptr);
            EXPECT_EQ(tick->source, "Canvas/Card/Message");
            EXPECT_NEAR(tick->volume, c.volume, 1e-4);
            EXPECT_NEAR(tick->time, 0.2, 0.021);
            auto* source = app.at<stage::AudioSource>("Canvas/Card/Message");
            ASSERT_NE(source, nullptr);
            EXPECT_TRUE(source->isPlaying());
        }
    }
}

TEST(LoadingScreen, FillsTwoImagesInStepAndAsksForTheSceneOnce) {
    App app;
    ASSERT_TRUE(app.open("two_bars.json")) << app.error;
    auto* left = app.at<stage::UiImage>("Canvas/Left");
    auto* right = app.at<stage::UiImage>("Canvas/Right");
    stage::Ref<stage::Text> percent = app.at<stage::Text>("Canvas/Percent");
    app.frames(1);
    EXPECT_FLOAT_EQ(left->fillAmount, right->fillAmount) << "both start empty, whatever the scene set";
    app.seconds(1.0);
    EXPECT_NEAR(left->fillAmount, 0.3f, 0.01f);
    EXPECT_FLOAT_EQ(left->fillAmount, right->fillAmount);
    EXPECT_EQ(percent->text, std::to_string(std::lround(right->fillAmount * 100)) + "%");
    std::string lastPercent;
    const double full = app.until([&] {
        if (percent) lastPercent = percent->text;
        return app.logCount(".....................Loading The Desired Scene.....................") > 0;
    }, 5);
    EXPECT_NEAR(full, 3.33 - 1.0, 0.1);
    EXPECT_EQ(lastPercent, "100%");
    EXPECT_EQ(app.scene(), "0-Main Menu") << "nothing requested: the main menu";
    EXPECT_EQ(app.logCount(".....................Loading The Desired Scene....................."), 1);
}

TEST(LoadingScreen, LeadsToTheRequestedSceneAfterTheBarOrStaysForANumberThatIsNoScene) {
    {
        App app;
        ASSERT_TRUE(app.open("LoadingScene")) << app.error;
        app.frames(1);
        LoadingScene::LoadScene(app.rt, 4);
        app.frames(1);
        ASSERT_EQ(app.scene(), "LoadingScene");
        const double took = app.until([&] { return app.scene() == "4-Lounge"; }, 6);
        EXPECT_NEAR(took, 1 / 0.3, 0.1);
    }
    {
        App app;
        ASSERT_TRUE(app.open("LoadingScene")) << app.error;
        LoadingScene::LoadScene(app.rt, 7);
        app.seconds(2.5);  // the banner is up
        ASSERT_TRUE(app.sdk().bannerVisible());
        app.seconds(3.0);
        EXPECT_EQ(app.scene(), "LoadingScene");
        EXPECT_FALSE(app.sdk().bannerVisible());
        ASSERT_NE(ScreenFader::instance.get(), nullptr);
        EXPECT_EQ(ScreenFader::instance->FadingDirection, 1);
        EXPECT_FLOAT_EQ(ScreenFader::instance->opacity(), 1.f) << "faded out and left there";
    }
}

// While the bar fills, the loading screen builds the next scene and rasterises the pictures
// its first frames draw (the world and the screen canvases): once the bar is full nothing is
// rasterised any more, neither in the frame that changes the scene nor while the lounge's
// family shrinks into its closing bar.
TEST(LoadingScreen, PreparesTheNextSceneSoThatNothingIsRasterisedAfterTheBar) {
    App app;
    ASSERT_TRUE(app.open("LoadingScene")) << app.error;
    app.frames(1);
    LoadingScene::LoadScene(app.rt, 4);
    app.frames(1);
    auto& cache = app.rt.system<stage::Renderer>()->textures();
    // Counted up to the last frame of the loading screen: the frame that fills the bar is the
    // one that changes the scene.
    std::uint64_t rasters = 0;
    ASSERT_GE(app.until([&] {
        if (app.scene() != "LoadingScene") return true;
        rasters = cache.rasterCount();
        return false;
    }, 5), 0);
    ASSERT_EQ(app.scene(), "4-Lounge");
    app.seconds(2);
    EXPECT_EQ(cache.rasterCount(), rasters);
}

// A scene whose file is broken (cut off while written) does not keep the child on the loading
// screen: the failed load is logged with the file and the place, and the main menu comes next,
// once. The fixture's content folder is searched before the built-in one, so its broken back
// side hides the real one while every other scene is the real one.
TEST(LoadingScreen, ASceneThatCannotBeLoadedLeadsToTheMainMenu) {
    const std::string content = std::string(PLAYHOUSE_TEST_FIXTURES) + "/broken_scene";
    stage::EngineOptions options;
    options.contentDir = content;
    options.extraContentRoots.push_back(PLAYHOUSE_SOURCE_CONTENT_DIR);
    App app(options);
    ASSERT_TRUE(app.open("LoadingScene")) << app.error;
    app.frames(1);
    LoadingScene::LoadScene(app.rt, 3);
    const double took = app.until([&] { return app.scene() == "0-Main Menu"; }, 6);
    ASSERT_GE(took, 0) << "still on " << app.scene();
    EXPECT_NEAR(took, 1 / 0.3, 0.1) << "the bar fills as for any scene, and the menu follows at once";
    EXPECT_EQ(app.logCountStartingWith("Scene load failed: " + content + "/scenes/3-Back Side.json: line 7, column 1: "), 1);
    EXPECT_EQ(app.logCount("LoadingScene: 3-Back Side could not be loaded, going to the main menu instead"), 1);
    EXPECT_FALSE(app.rt.scenes().lastLoadError()) << app.rt.scenes().lastLoadError()->text();
    app.seconds(4);
    EXPECT_EQ(app.scene(), "0-Main Menu");
    EXPECT_EQ(app.logCountStartingWith("Scene load failed: "), 1) << "nothing else was tried";
}

TEST(ScreenFader, StartsCoveredClearsInRealTimeAndCoversAgainWhenAsked) {
    App app;
    ASSERT_TRUE(app.open("two_bars.json")) << app.error;
    ScreenFader* fader = ScreenFader::instance.get();
    ASSERT_NE(fader, nullptr);
    auto* cover = fader->object().getComponent<stage::ScreenOverlay>();
    ASSERT_NE(cover, nullptr) << "the fader draws through the engine's full-screen overlay";
    EXPECT_FLOAT_EQ(cover->opacity, 1.f);
    app.rt.clock.timeScale = 0;  // a prompt stopped the game's time
    app.seconds(0.5);
    EXPECT_NEAR(fader->opacity(), 0.6f, 0.02f);
    EXPECT_FLOAT_EQ(cover->opacity, fader->opacity());
    app.seconds(1.0);
    EXPECT_FLOAT_EQ(fader->opacity(), 0.f);
    EXPECT_FLOAT_EQ(ScreenFader::FadeOut(), 0.8f);
    app.seconds(0.5);
    EXPECT_NEAR(fader->opacity(), 0.4f, 0.02f);
}

TEST(SceneNumbers, ADoorToANumberThatIsNoSceneIsRefusedWithTheFileAndPlace) {
    App app;
    const std::string text = R"({"objects": [{"name": "Door", "components": [
        {"type": "BoxCollider2D"}, {"type": "GoToNewSceneScript", "sceneNumber": 6}]}]})";
    EXPECT_FALSE(app.openText(text, "bad_door"));
    EXPECT_NE(app.error.find("bad_door.json: /objects/0/components/1/sceneNumber: sceneNumber 6 is not a scene"), std::string::npos)
        << app.error;
    for (int n : {0, 5}) {
        App ok;
        const std::string good = R"({"objects": [{"name": "Door", "components": [{"type": "GoToNewSceneScript", "sceneNumber": )" +
                                 std::to_string(n) + "}]}]}";
        EXPECT_TRUE(ok.openText(good, "good_door")) << ok.error;
    }
}

// The lounge's hall door, tapped as a child would: the first tap opens it onto the hall;
// a tap on the hall clicks at once, whooshes 0.01 s later and opens the loading screen
// after the fade wait of 0.8 s of real time.
TEST(SceneChange, ADoorTapClicksWhooshesFadesAndOpensTheLoadingScreen) {
    App app;
    ASSERT_TRUE(app.open("4-Lounge")) << app.error;
    app.seconds(1.5);
    app.tap({-10.75f, 0, 0});
    app.seconds(0.6);
    ASSERT_EQ(app.scene(), "4-Lounge");
    const double tapAt = app.rt.clock.unscaledTime;
    const stage::Vec2 hall = app.screen({-10.75f, -1.f, 0});
    app.hooks.touchDown(hall);
    app.frames(1);
    app.hooks.touchUp(hall);
    const double click = app.soundStart("sounds/click.wav");
    ASSERT_GE(click, 0) << "the tap on the hall starts the way out";
    EXPECT_NEAR(click - tapAt, 0.02, 0.021);
    app.frames(2);
    const double whoosh = app.soundStart("sounds/scene_whoosh.wav");
    ASSERT_GE(whoosh, 0);
    EXPECT_NEAR(whoosh - click, 0.02, 0.021) << "0.01 s of game time: the next frame";
    EXPECT_EQ(ScreenFader::instance->FadingDirection, 1);
    app.until([&] { return app.scene() == "LoadingScene"; }, 2);
    EXPECT_NEAR(app.rt.clock.unscaledTime - whoosh, 0.8, 0.05);
    EXPECT_EQ(LoadingScene::SceneNumber, 1);
}

// The left side's arrows: 0.8 s before the fade starts, the fade wait, then the loading
// screen for the front (back) or the garden (next).
TEST(SceneChange, TheLeftSideArrowsWaitThenLeadBackToTheFrontOrOnToTheGarden) {
    struct Case { const char* op; int scene; };
    for (const Case c : {Case{"backBtn", 1}, Case{"NextkBtn", 3}}) {
        SCOPED_TRACE(c.op);
        App app;
        const std::string text = R"({"objects": [{"name": "GameManager", "components": [{"type": "GameManager"}]},
            {"name": "Lock", "components": [{"type": "EnableDisableItems"}]},
            {"name": "Fader", "components": [{"type": "ScreenFader"}]},
            {"name": "Arrows", "components": [{"type": "Left_Side_NextBtns"}]}]})";
        ASSERT_TRUE(app.openText(text, "2-Left Side")) << app.error;
        app.frames(1);
        auto* arrows = app.at<Left_Side_NextBtns>("Arrows");
        stage::callOperation(*arrows, c.op);
        app.seconds(0.78);
        EXPECT_EQ(ScreenFader::instance->FadingDirection, -1);
        app.seconds(0.04);
        EXPECT_EQ(ScreenFader::instance->FadingDirection, 1);
        app.seconds(0.76);
        EXPECT_EQ(app.scene(), "2-Left Side");
        app.seconds(0.08);
        EXPECT_EQ(app.scene(), "LoadingScene");
        EXPECT_EQ(LoadingScene::SceneNumber, c.scene);
    }
}

} // namespace

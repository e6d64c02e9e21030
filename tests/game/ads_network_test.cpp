// The ads manager on the simulated SDK of the program's set-up: one manager for the run,
// started when the internet is there, one subscription however often it is asked, the
// back-off after failures, the reward guard and the full-screen ad's close button.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/game/shell_app.h"

using shell_test::App;

namespace {

const std::string kManagerScene = R"({"objects": [{"name": "AdsNetwork", "components": [{"type": "AdsNetwork"}]}]})";

// Real seconds of the SDK calls that start with `prefix`, from the SDK's own records.
struct CallClock {
    App& app;
    std::vector<double> times;
    std::size_t seen = 0;
    void poll(const std::string& prefix) {
        const auto& records = app.sdk().records();
        for (; seen < records.size(); ++seen)
            if (records[seen].rfind(prefix, 0) == 0) times.push_back(app.rt.clock.unscaledTime);
    }
};

TEST(AdsNetwork, OfflineTriesAgainEvery5RealSecondsThenStartsTheSdkAndLoadsEveryFormat) {
    App app("", false);
    ASSERT_TRUE(app.openText(kManagerScene, "ads")) << app.error;
    app.frames(1);
    AdsNetwork* ads = AdsNetwork::instance.get();
    ASSERT_NE(ads, nullptr);
    EXPECT_TRUE(ads->initializedCalled);
    app.rt.clock.timeScale = 0;  // paused: the retry runs on real time
    app.seconds(12);
    EXPECT_EQ(app.sdkCount("call initialize"), 0) << "nothing reaches the SDK while offline";
    EXPECT_TRUE(ads->initializedCalled) << "one retry pending at a time";

    app.hooks.network(true);
    const double started = app.until([&] { return app.sdkCount("call initialize") > 0; }, 6);
    EXPECT_GT(started, 0);
    EXPECT_LE(started, 5.0);
    app.seconds(2);
    EXPECT_TRUE(ads->initialized);
    EXPECT_EQ(app.sdkCount("call createBanner("), 1);
    for (const auto& r : app.sdk().records())
        if (r.rfind("call createBanner(", 0) == 0) {
            EXPECT_NE(r.find(", top-center)"), std::string::npos) << r;
        }
    EXPECT_EQ(app.sdkCount("call showBanner"), 1);
    EXPECT_EQ(app.sdkCount("call loadInterstitial"), 1);
    EXPECT_EQ(app.sdkCount("call loadRewarded"), 1);
    EXPECT_TRUE(app.sdk().bannerVisible());
    EXPECT_TRUE(app.rt.log.contains("Package Name IS :com.playhouse.pretendplay"));
}

TEST(AdsNetwork, ASecondManagerInALaterSceneDestroysItselfAndTheFirstLivesOn) {
    App app;
    ASSERT_TRUE(app.open("LoadingScene")) << app.error;
    app.frames(1);
    AdsNetwork* first = AdsNetwork::instance.get();
    ASSERT_NE(first, nullptr);
    app.seconds(4);  // the loading screen leads to the menu, which has its own manager
    ASSERT_EQ(app.scene(), "0-Main Menu");
    app.frames(1);
    EXPECT_EQ(AdsNetwork::instance.get(), first);
    int managers = 0;
    std::vector<stage::SceneObject*> all;
    app.rt.scenes().collectAll(all);
    for (auto* o : all) managers += o->alive() && o->getComponent<AdsNetwork>() != nullptr;
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(app.sdkCount("call initialize"), 1);
}

TEST(AdsNetwork, ManyInitializeCallsMakeOneSubscriptionAndOneBanner) {
    App app;
    ASSERT_TRUE(app.openText(kManagerScene, "ads")) << app.error;
    app.frames(1);
    for (int i = 0; i < 5; ++i) AdsNetwork::instance->InitializeAds();
    app.seconds(2);
    for (int i = 0; i < 5; ++i) AdsNetwork::instance->InitializeAds();
    app.seconds(1);
    EXPECT_EQ(app.sdk().onInitialized.listenerCount(), 1u);
    EXPECT_EQ(app.sdk().interstitialEvents.loaded.listenerCount(), 1u);
    EXPECT_EQ(app.sdk().rewardedEvents.rewardReceived.listenerCount(), 1u);
    EXPECT_EQ(app.sdkCount("call createBanner"), 1);
    EXPECT_EQ(app.sdkCount("call loadInterstitial"), 1);
}

TEST(AdsNetwork, FailedLoadsBackOffTo64SecondsAndALoadResetsTheCount) {
    App app("", true, {{"ads_fill", "0"}});
    ASSERT_TRUE(app.openText(kManagerScene, "ads")) << app.error;
    CallClock loads{app, {}, 0};
    for (int i = 0; i < 2300; ++i) {  // 230 s
        app.rt.frame(0.1f);
        loads.poll("call loadInterstitial");
    }
    ASSERT_GE(loads.times.size(), 8u);
    // Each load takes 1 s to fail; the next one follows after 2, 4, 8 ... 64 s.
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_NEAR(loads.times[i + 1] - loads.times[i], 1 + expected[i], 0.25) << "gap " << i;
    EXPECT_EQ(AdsNetwork::instance->retryAttemptInter, static_cast<int>(loads.times.size()));

    // The same after a failure that is not for lack of fill: a load that succeeds resets it.
    App later;
    ASSERT_TRUE(later.openText(kManagerScene, "ads")) << later.error;
    later.seconds(1.0);  // initialised, the first load on its way
    later.hooks.network(false);
    later.seconds(6);
    EXPECT_GE(AdsNetwork::instance->retryAttemptInter, 2);
    later.hooks.network(true);
    later.seconds(20);
    EXPECT_EQ(AdsNetwork::instance->retryAttemptInter, 0);
    EXPECT_TRUE(later.sdk().isInterstitialReady(AdsNetwork::instance->intersitialUnitId.reveal()));
}

TEST(AdsNetwork, ASecondRewardWithinOneSecondIsIgnored) {
    App app;
    ASSERT_TRUE(app.openText(kManagerScene, "ads")) << app.error;
    app.seconds(3);
    ASSERT_TRUE(AdsNetwork::instance->initialized);
    const int before = app.sdkCount("call loadRewarded");
    auto& reward = app.sdk().rewardedEvents.rewardReceived;
    reward.raise({}, {});
    app.seconds(0.5);
    reward.raise({}, {});
    EXPECT_EQ(app.sdkCount("call loadRewarded"), before + 1);
    EXPECT_TRUE(AdsNetwork::instance->once);
    app.seconds(0.6);
    EXPECT_FALSE(AdsNetwork::instance->once);
    reward.raise({}, {});
    EXPECT_EQ(app.sdkCount("call loadRewarded"), before + 2);
}

TEST(AdsNetwork, AnInterstitialCanBeClosedAtOnceAndTheNextOneLoadsAfterIt) {
    App app;
    ASSERT_TRUE(app.openText(kManagerScene, "ads")) << app.error;
    AdsNetwork* ads = nullptr;
    app.frames(1);
    ads = AdsNetwork::instance.get();
    ads->ShowInterstitial();  // nothing loaded yet: a load request, no ad
    EXPECT_EQ(app.sdk().view(), stage::SimulatedAdsSdk::View::None);
    app.seconds(3);
    ads->ShowInterstitial();
    app.frames(2);
    ASSERT_EQ(app.sdk().view(), stage::SimulatedAdsSdk::View::Interstitial);
    const double closable = app.until([&] { return app.sdk().closeButtonVisible(); }, 5);
    EXPECT_GE(closable, 0) << "a full-screen ad can be closed within 5 s";
    const int loadsBefore = app.sdkCount("call loadInterstitial");
    const stage::ScreenRect close = app.sdk().layout({1920, 1080}).closeButton;
    const stage::Vec2 spot{close.x + close.w / 2, close.y + close.h / 2};
    app.hooks.touchDown(spot);
    app.frames(1);
    app.hooks.touchUp(spot);
    app.frames(2);
    EXPECT_EQ(app.sdk().view(), stage::SimulatedAdsSdk::View::None);
    EXPECT_EQ(app.sdkCount("call loadInterstitial"), loadsBefore + 1);
}

} // namespace

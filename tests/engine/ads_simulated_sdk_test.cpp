/*
 * Drives the simulated ads SDK through loads, shows and taps, and checks which events it raises,
 * in what order and after what delay. Most tests use it alone through SdkRig, where each step
 * moves the rig's clock and hands the SDK one frame with the time, the screen and the pointers.
 * Handlers subscribed in the rig's constructor write the events into `seen`, which a test then
 * compares as a whole list. The last two tests place the SDK in a runtime through installAds,
 * where the UI and the game's input compete with it for the same pointers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/ads/install.h"
#include "engine/ads/simulated_ads_sdk.h"
#include "engine/device/log.h"
#include "engine/input/install.h"
#include "tests/engine/ui_fixture.h"

using namespace stage;

namespace {

// One letter repeated, so the last four characters are "QQQQ", which the leak test can search for
// without meeting them in ordinary text.
const std::string kKey(86, 'Q');
const std::string kBannerId = "bnr-8d1e2f";
const std::string kInterId = "int-44c0a9";
const std::string kRewardId = "rwd-91b7e3";

// The delays are far enough apart from the 0.05 s step that a test can stop on either side of
// them: 0.4 and 0.6 s around initialisation, 0.9 and 1.1 s around a load, 4.5 and 5.1 s around a
// rewarded ad.
AdsConfig testConfig() {
    AdsConfig c;
    c.bannerUnit = SecretString(kBannerId);
    c.interstitialUnit = SecretString(kInterId);
    c.rewardedUnit = SecretString(kRewardId);
    c.initDelay = 0.5;
    c.loadLatency = 1.0;
    c.rewardedDuration = 5.0;
    return c;
}

// The simulated SDK on a clock of its own, with every event it raises written down.
struct SdkRig {
    // Declared before `sdk`, which writes to it. Members are destroyed bottom up, so the
    // subscriptions go first, then the SDK, then the log.
    Log log;
    std::unique_ptr<SimulatedAdsSdk> sdk;
    double now = 0;
    Vec2 screen{1920, 1080};
    // The SDK gets the address of this list in every step, so whatever a test leaves in it is
    // still pressed or released in the next frame.
    std::vector<PointerState> pointers;
    std::vector<std::string> seen;
    // Failures of both ad kinds in the order they came; errors[0] belongs to the first failure
    // line in `seen`.
    std::vector<AdError> errors;
    std::vector<Subscription> listening;

    // The handlers capture `this`, so a rig has to stay where it was built; the tests keep it as a
    // local and never move it.
    explicit SdkRig(AdsConfig c = testConfig()) : sdk(std::make_unique<SimulatedAdsSdk>(std::move(c), log)) {
        listening.push_back(sdk->onInitialized.subscribe([this](const SdkConfiguration& done) {
            seen.push_back(done.childDirected ? "initialized (child-directed)" : "initialized");
        }));
        watch("interstitial", sdk->interstitialEvents);
        watch("rewarded", sdk->rewardedEvents);
        listening.push_back(sdk->rewardedEvents.rewardReceived.subscribe(
            [this](const AdReward&, const AdInfo&) { seen.push_back("rewarded reward"); }));
        listening.push_back(sdk->bannerEvents.loaded.subscribe([this](const AdInfo&) { seen.push_back("banner loaded"); }));
    }
    void watch(const std::string& name, FullScreenAdEvents& e) {
        // `note` and `fail` take the event's word and return the handler for it. The handler
        // copies `name`, because the reference passed to watch ends long before the event comes.
        // With "interstitial" and "loaded" the line is "interstitial loaded".
        auto note = [this, name](const char* what) {
            return [this, name, what](const AdInfo&) { seen.push_back(name + " " + what); };
        };
        auto fail = [this, name](const char* what) {
            return [this, name, what](const AdError& err) {
                seen.push_back(name + " " + what);
                errors.push_back(err);
            };
        };
        listening.push_back(e.loaded.subscribe(note("loaded")));
        listening.push_back(e.loadFailed.subscribe(fail("loadFailed")));
        listening.push_back(e.displayed.subscribe(note("displayed")));
        listening.push_back(e.displayFailed.subscribe(fail("displayFailed")));
        listening.push_back(e.clicked.subscribe(note("clicked")));
        listening.push_back(e.revenuePaid.subscribe(note("revenuePaid")));
        listening.push_back(e.hidden.subscribe(note("hidden")));
    }
    void step(double dt = 0.05) {
        // The clock moves first, so the SDK sees the time at the end of the step.
        now += dt;
        sdk->frame({now, screen, &pointers});
    }
    void run(double seconds) {
        // The small tolerance absorbs rounding in the repeated additions: run(0.4) takes eight
        // steps even if eight times 0.05 adds up to slightly less than 0.4.
        for (double t = 0; t < seconds - 1e-9; t += 0.05) step();
    }
    // A press and a release need a frame each, so a tap also moves the clock by 0.04 s. The
    // released pointer stays in the list for its frame, and only then is the list emptied.
    void tap(Vec2 p) {
        pointers = {{0, p, true}};
        step(0.02);
        pointers = {{0, p, false}};
        step(0.02);
        pointers.clear();
    }
    // Asks the SDK for its own layout, so the taps follow the button if its place changes.
    Vec2 closeButton() const { return sdk->layout(screen).closeButton.center(); }
    void initialize() {
        sdk->initialize(SecretString(kKey), "USER_ID");
        run(0.6);
    }
};

TEST(AdsSimulatedSdk, InterstitialEventsComeInOrderAfterTheirLatency) {
    SdkRig r;
    r.sdk->initialize(SecretString(kKey), "USER_ID");
    r.run(0.4);
    EXPECT_FALSE(r.sdk->isInitialized()) << "initialisation takes its delay";
    r.run(0.2);
    ASSERT_TRUE(r.sdk->isInitialized());

    r.sdk->loadInterstitial(kInterId);
    r.run(0.9);
    EXPECT_FALSE(r.sdk->isInterstitialReady(kInterId)) << "loading takes its latency";
    r.run(0.2);
    ASSERT_TRUE(r.sdk->isInterstitialReady(kInterId));

    r.sdk->showInterstitial(kInterId);
    EXPECT_TRUE(r.sdk->isShowingFullScreen()) << "the view takes the screen at once";
    r.step();
    r.tap(r.screen * 0.5f);  // on the ad itself
    // A tap on the ad is reported as a click but leaves the view open.
    EXPECT_TRUE(r.sdk->isShowingFullScreen());
    r.tap(r.closeButton());
    EXPECT_FALSE(r.sdk->isShowingFullScreen());
    EXPECT_FALSE(r.sdk->isInterstitialReady(kInterId)) << "a shown ad is used up";

    // Comparing the whole list also catches an event raised twice or one too many. testConfig sets
    // nothing about children, so the child-directed mark comes from the SDK's defaults.
    const std::vector<std::string> expected = {
        "initialized (child-directed)", "interstitial loaded", "interstitial displayed", "interstitial revenuePaid",
        "interstitial clicked", "interstitial hidden"};
    EXPECT_EQ(r.seen, expected);
}

// Both cases expect the same list: an ad closed after one second still gives its reward, and gives
// it before "hidden".
TEST(AdsSimulatedSdk, RewardedGrantsItsRewardJustBeforeItCloses) {
    struct Case { const char* name; bool closeEarly; };
    for (const Case c : {Case{"played to the end", false}, Case{"closed after a second", true}}) {
        SdkRig r;
        r.initialize();
        r.sdk->loadRewarded(kRewardId);
        r.run(1.1);
        ASSERT_TRUE(r.sdk->isRewardedReady(kRewardId)) << c.name;
        r.sdk->showRewarded(kRewardId);
        // 4.5 s stops short of the 5 s duration; the 0.6 s further down passes it, and the ad then
        // closes without a tap.
        r.run(c.closeEarly ? 1.0 : 4.5);
        EXPECT_TRUE(r.sdk->isShowingFullScreen()) << c.name << ": not over yet";
        EXPECT_EQ(r.seen.back(), "rewarded revenuePaid") << c.name << ": no reward yet";
        if (c.closeEarly) r.tap(r.closeButton());
        else r.run(0.6);
        EXPECT_FALSE(r.sdk->isShowingFullScreen()) << c.name;
        const std::vector<std::string> expected = {"initialized (child-directed)", "rewarded loaded", "rewarded displayed",
                                                   "rewarded revenuePaid", "rewarded reward", "rewarded hidden"};
        EXPECT_EQ(r.seen, expected) << c.name;
    }
}

// Four failures with one success between them. The load before initialisation fails without using
// up an entry of fillSequence, so the loop gets false (no fill), true (shown and closed) and then
// falls back to fill 0 (no fill). The last show finds no ad left.
TEST(AdsSimulatedSdk, NoFillGivesLoadFailedAndAnUnreadyShowFailsToDisplay) {
    AdsConfig c = testConfig();
    c.fillSequence = {false, true};
    c.fill = 0;  // after the list: never filled
    SdkRig r(c);
    r.sdk->loadInterstitial(kInterId);  // before initialisation
    r.run(1.1);
    r.initialize();
    for (int i = 0; i < 3; ++i) {
        r.sdk->loadInterstitial(kInterId);
        r.run(1.1);
        if (r.sdk->isInterstitialReady(kInterId)) {
            r.sdk->showInterstitial(kInterId);
            r.step();
            r.tap(r.closeButton());
        }
    }
    r.sdk->showInterstitial(kInterId);
    r.step();
    EXPECT_FALSE(r.sdk->isShowingFullScreen());

    const std::vector<std::string> expected = {
        "interstitial loadFailed", "initialized (child-directed)", "interstitial loadFailed", "interstitial loaded",
        "interstitial displayed", "interstitial revenuePaid", "interstitial hidden", "interstitial loadFailed",
        "interstitial displayFailed"};
    EXPECT_EQ(r.seen, expected);
    ASSERT_EQ(r.errors.size(), 4u);
    EXPECT_EQ(r.errors[0].code, AdErrorCode::NotInitialized);
    EXPECT_EQ(r.errors[1].code, AdErrorCode::NoFill);
    // The number is pinned too, so renumbering the enum fails here.
    EXPECT_EQ(static_cast<int>(r.errors[1].code), 204);
    EXPECT_EQ(r.errors[2].code, AdErrorCode::NoFill);
    EXPECT_EQ(r.errors[3].code, AdErrorCode::NotReady);
}

// With no latency and no fill, each failure calls the handler, which asks for a load again at
// once. If that load were settled in the same frame, the step would never return; three steps must
// give exactly three errors.
TEST(AdsSimulatedSdk, AFailedLoadRetriedFromItsHandlerWaitsForTheNextFrame) {
    AdsConfig c = testConfig();
    c.fill = 0;
    c.loadLatency = 0;
    SdkRig r(c);
    r.initialize();
    auto retry = r.sdk->interstitialEvents.loadFailed.subscribe([&r](const AdError&) { r.sdk->loadInterstitial(kInterId); });
    r.sdk->loadInterstitial(kInterId);
    r.step();
    r.step();
    r.step();
    EXPECT_EQ(r.errors.size(), 3u) << "one failure per frame, never a loop inside one";
}

TEST(AdsSimulatedSdk, KeyAndUnitIdsNeverReachTheRecordsTheDumpOrTheLog) {
    SdkRig r;
    r.sdk->initialize(SecretString(kKey), "USER_ID");
    r.sdk->initialize(SecretString(""), "USER_ID");  // a missing key is logged, by name only
    r.run(0.6);
    r.sdk->createBanner(kBannerId, BannerPosition::TopCenter);
    r.sdk->showBanner(kBannerId);
    r.sdk->loadInterstitial(kInterId);
    r.sdk->loadRewarded(kRewardId);
    r.sdk->loadRewarded("not-a-configured-unit-123");
    r.run(1.1);
    EXPECT_TRUE(r.sdk->bannerVisible());
    r.sdk->showMediationDebugger();
    r.step();
    r.tap(r.closeButton());
    r.sdk->showRewarded(kRewardId);
    // Longer than the 5 s ad, so the records also cover the reward and the closing.
    r.run(6);

    nlohmann::json dump;
    r.sdk->dump(dump);
    const std::string dumped = dump.dump();
    // Dump, log and records are joined into one text so that a single search covers all three; the
    // line breaks keep a match from forming across two entries.
    std::string everything = dumped;
    for (const auto& l : r.log.lines()) everything += "\n" + l;
    for (const auto& l : r.sdk->records()) everything += "\n" + l;
    // The key's last four characters are searched for as well, so a masked key that still shows
    // its tail fails.
    for (const std::string& secret : {kKey, kKey.substr(kKey.size() - 4), kBannerId, kInterId, kRewardId,
                                      std::string("not-a-configured-unit-123")})
        EXPECT_EQ(everything.find(secret), std::string::npos) << "leaked: " << secret;

    EXPECT_EQ(dump["ads"]["sdkKey"], "missing") << "the last call had no key";
    EXPECT_NE(dumped.find("loadInterstitial(interstitial)"), std::string::npos) << "units are named by role";
    EXPECT_NE(dumped.find("loadRewarded(unconfigured unit)"), std::string::npos);
    EXPECT_TRUE(r.log.contains("ads: initialize called without an SDK key"));

    ASSERT_GE(r.sdk->requests().size(), 5u) << "initialise, banner, interstitial and two rewarded";
    for (const auto& q : r.sdk->requests()) {
        EXPECT_TRUE(q.childDirected) << q.kind;
        EXPECT_EQ(q.deviceId, "none") << q.kind;
    }
}

TEST(AdsSimulatedSdk, ViewsSitWhereAChildCanFindThem) {
    // The limits scale with the screen. At 800x480 the close button must be at least 48 high,
    // start right of x 600 and above y 48, and end within 800.
    for (Vec2 screen : {Vec2{1920, 1080}, Vec2{2400, 1080}, Vec2{2048, 1536}, Vec2{800, 480}}) {
        const AdViewLayout l = adViewLayout(screen, BannerPosition::TopCenter);
        const std::string where = std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
        EXPECT_GE(l.closeButton.h, screen.y * 0.1f) << where;
        EXPECT_GT(l.closeButton.x, screen.x * 0.75f) << where << ": on the right";
        EXPECT_LE(l.closeButton.x + l.closeButton.w, screen.x) << where;
        EXPECT_LT(l.closeButton.y, screen.y * 0.1f) << where << ": at the top";
        EXPECT_NEAR(l.banner.center().x, screen.x * 0.5f, 0.5f) << where;
        EXPECT_EQ(l.banner.y, 0) << where;
        // The banner keeps the shape 320 to 50, or 6.4 to 1, on every screen in the list.
        EXPECT_NEAR(l.banner.w / l.banner.h, 320.f / 50.f, 0.01f) << where;
    }
}

TEST(AdsSimulatedSdk, RunsOnRealTimeAndTakesTheUiInputWhileFullScreen) {
    ui_test::UiScene s;
    int clicks = 0;
    s.button("Play", {0, 0}, &clicks);
    AdsConfig c = testConfig();
    c.closeButtonDelay = 0.5;
    AdsSystem& ads = installAds(s.rt, c);
    // The SDK reads the same pointers as the UI fixture, so one tap is offered to both.
    ads.readPointers = [&s](std::vector<PointerState>& out) { out = s.pointers; };
    ads.screenSize = [&s] { return s.screen; };
    AdsSdk& sdk = ads.sdk();

    s.rt.clock.timeScale = 0;  // the game is paused; ads still run
    sdk.initialize(SecretString(kKey), "USER_ID");
    // Asked for while initialisation is still running. The load is kept and not refused: it
    // becomes ready below without a second call, unlike the load made before any initialize in the
    // no-fill test.
    sdk.loadInterstitial(kInterId);
    for (int i = 0; i < 30; ++i) s.frame();
    ASSERT_TRUE(sdk.isInitialized());
    for (int i = 0; i < 60; ++i) s.frame();
    ASSERT_TRUE(sdk.isInterstitialReady(kInterId));

    const Vec2 play{960, 540};
    // layout() is reached through the simulated type, so the cast relies on installAds having
    // built that one.
    const Vec2 close = static_cast<SimulatedAdsSdk&>(sdk).layout(s.screen).closeButton.center();
    sdk.showInterstitial(kInterId);
    s.tap(play);
    EXPECT_EQ(clicks, 0) << "the ad covers the button";
    EXPECT_FALSE(s.es.isPointerOverUI(0));
    // This tap comes before the 0.5 s delay has passed and must do nothing; the same tap works
    // after 30 more frames.
    s.tap(close);
    EXPECT_TRUE(sdk.isShowingFullScreen()) << "the close button shows after its delay";
    for (int i = 0; i < 30; ++i) s.frame();
    s.tap(close);
    EXPECT_FALSE(sdk.isShowingFullScreen());
    // The same point now hits the button, which proves that the earlier zero came from the ad and
    // not from a missed tap.
    s.tap(play);
    EXPECT_EQ(clicks, 1);

    nlohmann::json dump;
    s.rt.dumpSystems(dump);
    EXPECT_TRUE(dump.contains("ads"));
    EXPECT_TRUE(dump.contains("ui"));
}

TEST(AdsSimulatedSdk, AFullScreenAdTakesTheGamesTouchesAndClosesOnTheRawOnes) {
    Runtime rt;
    Input& in = installInput(rt);
    AdsConfig c = testConfig();
    // On game time the frames given here drive the ads: 100 frames of 0.02 s make 2 s, enough for
    // the 0.5 s of initialisation and the 1 s load.
    c.clock = AdsClock::GameTime;
    c.closeButtonDelay = 0;
    AdsSystem& ads = installAds(rt, c);
    const Vec2 screen{1920, 1080};
    ads.screenSize = [screen] { return screen; };
    AdsSdk& sdk = ads.sdk();
    sdk.initialize(SecretString(kKey), "USER_ID");
    sdk.loadInterstitial(kInterId);
    for (int i = 0; i < 100; ++i) rt.frame(0.02f);
    ASSERT_TRUE(sdk.isInterstitialReady(kInterId));

    in.injectTouchDown({300, 300});  // a pan in progress when the ad opens
    rt.frame(0.02f);
    sdk.showInterstitial(kInterId);
    rt.frame(0.02f);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Canceled) << "the game hears its touch end";
    // The old finger lifts while the ad is open; the frames after it show that this release does
    // not close the ad.
    in.injectTouchUp({300, 300});
    for (int i = 0; i < 5; ++i) rt.frame(0.02f);
    ASSERT_TRUE(sdk.isShowingFullScreen());
    const Vec2 close = static_cast<SimulatedAdsSdk&>(sdk).layout(screen).closeButton.center();
    // Sums the touches the game sees in the press frame and in the release frame, so a leak in
    // either one leaves it above zero.
    int gameSaw = 0;
    in.injectTouchDown(close);
    rt.frame(0.02f);
    gameSaw += in.touchCount();
    in.injectTouchUp(close);
    rt.frame(0.02f);
    gameSaw += in.touchCount();
    EXPECT_FALSE(sdk.isShowingFullScreen()) << "the SDK reads the raw touches for its close button";
    rt.frame(0.02f);
    EXPECT_EQ(gameSaw, 0) << "the tap on the ad never reaches the game";

    in.injectTouchDown({100, 100});
    rt.frame(0.02f);
    EXPECT_TRUE(in.pointerPressed()) << "after the ad the game has its touches back";
}

} // namespace

/*
 * Plays animation clips on a small Kid, Arm and Hand hierarchy and compares poses, fields, event
 * calls and log lines after fixed amounts of time. Clips come from JSON text in the tests or from
 * the fixtures folder, are put in the animator's `clips`, started by name with Play and advanced
 * by rt.frame. Their curves write to transforms or to the fields AnimProbe describes, and their
 * events call AnimProbe's operations, which write down each call. The parse tests need no animator
 * and check the error text of faulty clips; the last test builds the same components from a scene
 * file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/install.h"
#include "engine/content/describe.h"
#include "engine/content/scene_loader.h"
#include "engine/runtime.h"

namespace stage {
namespace {

// Receives animation events and carries fields for generic curves.
struct AnimProbe : Component {
    // One field for each way a curve sets a value: number and colour are interpolated between
    // keys, the text jumps from key to key.
    float level = 0;
    Color tint{1, 1, 1, 1};
    std::string label = "start";
    std::vector<std::string> calls;
    Animator* replayOn = nullptr;  // Replay() plays "Other" on it

    void Ping() { calls.push_back("Ping@" + timeText()); }
    void Mark(std::string what) { calls.push_back(what + "@" + timeText()); }
    // Leaves out the time, unlike the other two. The call is written down before Play, so it
    // stands ahead of anything the new state causes.
    void Replay() { calls.push_back("Replay"); if (replayOn) replayOn->Play("Other"); }
    std::string timeText() const {
        const Animator* a = object().getComponent<Animator>();
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", a ? a->time() : -1.0);
        return buf;
    }
    // These are the names that clips use in "field" and "function", so renaming one here breaks
    // the JSON in the tests.
    template <class B> static void describe(B& b) {
        b.field("level", &AnimProbe::level);
        b.field("tint", &AnimProbe::tint);
        b.field("label", &AnimProbe::label);
        b.op("Ping", &AnimProbe::Ping);
        b.op("Mark", &AnimProbe::Mark);
        b.op("Replay", &AnimProbe::Replay);
    }
};
// The scene text in the last test creates the probe by this type name.
STAGE_REGISTER(AnimProbe)

std::shared_ptr<AnimationClip> clipFrom(const std::string& text) {
    // The path is only a label for error messages; no file is read. A refused clip is recorded as
    // a failure but the test goes on with a null clip, since ASSERT cannot be used in a function
    // that returns a value.
    std::string err;
    auto c = parseAnimationClip(nlohmann::json::parse(text), "test/clip.json", err);
    EXPECT_TRUE(c) << err;
    return c;
}

struct AnimFixture : ::testing::Test {
    Runtime rt;
    SceneObject* root = nullptr;
    SceneObject* arm = nullptr;
    SceneObject* hand = nullptr;
    AnimProbe* probe = nullptr;
    Animator* animator = nullptr;

    // The animator starts without clips, so nothing plays until a test assigns some and calls
    // Play. Curve paths start from Kid, the animator's object: the hand is "Arm/Hand" and Kid
    // itself is the empty path.
    void SetUp() override {
        installAnimation(rt);
        rt.paths.addRoot(PLAYHOUSE_TEST_FIXTURES);
        root = rt.scenes().createObject("Kid");
        arm = rt.scenes().createObject("Arm", &root->transform());
        hand = rt.scenes().createObject("Hand", &arm->transform());
        probe = root->addComponent<AnimProbe>();
        animator = root->addComponent<Animator>();
    }
    // The tests mostly use 0.25 s frames, which binary floating point holds exactly, so poses can
    // be compared closely.
    void run(int frames, float dt) {
        for (int i = 0; i < frames; ++i) rt.frame(dt);
    }
};

TEST_F(AnimFixture, KeyframesAreInterpolatedAndSteppedAtFixedTimes) {
    std::string err;
    auto wave = rt.assets.load<AnimationClip>("anim/wave.json", err);
    ASSERT_TRUE(wave) << err;
    auto tints = clipFrom(R"({"name": "Tint", "length": 1, "curves": [
        {"component": "AnimProbe", "field": "level", "keys": [{"time": 0.5, "value": 10}, {"time": 1, "value": 20}]},
        {"component": "AnimProbe", "field": "tint", "keys": [{"time": 0, "value": [1, 0, 0, 1]}, {"time": 1, "value": [0, 0, 1, 0]}]},
        {"component": "AnimProbe", "field": "label", "keys": [{"time": 0, "value": "a"}, {"time": 0.5, "value": "b"}]}]})");
    animator->clips = {wave, tints};
    // The clip scales only x and y; the odd 7 shows whether z is left alone.
    hand->transform().setLocalScale({1, 1, 7});
    animator->Play("Wave");

    struct Row { float t; float armRot; Vec3 handScale; Vec3 rootPos; bool handActive; };
    // The times are counted from Play. The last row repeats the first because the clip is 1 s long
    // and loops, so 1.25 s is 0.25 s into the second pass; the hand, switched off at 0.75, must be
    // on again there.
    const std::vector<Row> rows{
        {0.25f, 20, {1.25f, 0.875f, 7}, {1, -0.5f, 0}, true},
        {0.50f, 40, {1.5f, 0.75f, 7}, {2, -1, 0}, true},
        {0.75f, 20, {1.75f, 0.625f, 7}, {3, -1.5f, 0}, false},
        {1.25f, 20, {1.25f, 0.875f, 7}, {1, -0.5f, 0}, true},  // the loop's second pass
    };
    float now = 0;
    for (const Row& r : rows) {
        // Turns the gap to the next row into whole frames. Adding 0.5 rounds to the nearest: from
        // 0.75 to 1.25 gives 2.5, cut to 2 frames.
        run(int((r.t - now) / 0.25f + 0.5f), 0.25f);
        now = r.t;
        EXPECT_FLOAT_EQ(arm->transform().localRotation(), r.armRot) << "t " << r.t;
        EXPECT_EQ(hand->transform().localScale(), r.handScale) << "t " << r.t << " (z is kept)";
        EXPECT_EQ(root->transform().localPosition(), r.rootPos) << "t " << r.t;
        EXPECT_EQ(hand->activeSelf(), r.handActive) << "t " << r.t;
    }
    // Whole passes count too, so the value is 1.25 and not 0.25.
    EXPECT_NEAR(animator->normalizedTime(), 1.25, 1e-6);

    animator->Play("Tint");
    run(1, 0.25f);
    EXPECT_FLOAT_EQ(probe->level, 10) << "before the first key its value holds";
    // A quarter of the way from [1, 0, 0, 1] to [0, 0, 1, 0]: red and alpha fall to 0.75 and blue
    // rises to 0.25.
    EXPECT_EQ(probe->tint, (Color{0.75f, 0, 0.25f, 0.75f}));
    EXPECT_EQ(probe->label, "a");
    run(1, 0.25f);
    EXPECT_EQ(probe->label, "b") << "a stepped key takes over at its time";
    // Goes on to 1.5 s, past the end of the 1 s clip: the last key's value stays and the
    // normalized time stops at 1.
    run(4, 0.25f);
    EXPECT_FLOAT_EQ(probe->level, 20);
    EXPECT_FALSE(animator->isPlaying()) << "a clip that plays once ends";
    EXPECT_DOUBLE_EQ(animator->normalizedTime(), 1.0);
}

TEST_F(AnimFixture, EventsFireOncePerPassWhateverTheFrameTime) {
    // The end event is listed first on purpose of the check: calls must follow the times, not the
    // order in the file. The text is a printf format, so it may hold no other percent sign and
    // must fit the 512 bytes below.
    const char* text = R"({"name": "Tick", "length": 1, "loop": %s, "events": [
        {"time": 1, "function": "Mark", "argument": "end"},
        {"time": 0, "function": "Mark", "argument": "start"},
        {"time": 0.5, "function": "Mark", "argument": "mid"}]})";
    struct Case { bool loop; float dt; int frames; std::vector<std::string> calls; };
    // For the single 2.5 s frame, two full passes give three calls each and the half pass gives
    // start and mid, eight in all. All of them read 2.50, because the animator's time has already
    // moved when events fire. In the clip that plays once the time stops at 1.00, even after a 5 s
    // frame.
    const std::vector<Case> cases{
        // 3 s of a loop in small steps: the events at 0 and at the end both fire at each seam.
        {true, 0.1f, 30, {"start@0.10", "mid@0.50", "end@1.00", "start@1.00", "mid@1.50", "end@2.00", "start@2.00",
                          "mid@2.50", "end@3.00", "start@3.00"}},
        // One frame of 2.5 s passes two seams: every event of every pass, in time order.
        {true, 2.5f, 1, {"start@2.50", "mid@2.50", "end@2.50", "start@2.50", "mid@2.50", "end@2.50", "start@2.50",
                         "mid@2.50"}},
        // Once: a big step fires each event exactly once, the end included, and nothing after.
        {false, 5.0f, 3, {"start@1.00", "mid@1.00", "end@1.00"}},
        {false, 0.02f, 60, {"start@0.02", "mid@0.50", "end@1.00"}},
    };
    for (const Case& c : cases) {
        char buf[512];
        std::snprintf(buf, sizeof buf, text, c.loop ? "true" : "false");
        // Each case replaces the clip under the same name, and Play starts it from the beginning.
        animator->clips = {clipFrom(buf)};
        probe->calls.clear();
        animator->Play("Tick");
        run(c.frames, c.dt);
        EXPECT_EQ(probe->calls, c.calls) << "loop " << c.loop << " dt " << c.dt;
    }
}

// The 0.5 s frame passes the events at 0.2 and 0.4. The first one switches to Other, so Ping must
// not be called. Other does not use up the rest of that frame: its event at 0 fires in the next
// one, where its time is 0.50.
TEST_F(AnimFixture, AnEventThatSwitchesTheStateStopsTheRestOfTheStep) {
    animator->clips = {clipFrom(R"({"name": "First", "length": 1, "events": [
                           {"time": 0.2, "function": "Replay"}, {"time": 0.4, "function": "Ping"}]})"),
                       clipFrom(R"({"name": "Other", "length": 1, "events": [{"time": 0, "function": "Mark", "argument": "other"}]})")};
    probe->replayOn = animator;
    animator->Play("First");
    run(1, 0.5f);  // passes both events of First, but the first switches to Other
    run(1, 0.5f);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Replay", "other@0.50"}));
    EXPECT_EQ(animator->currentState(), "Other");
}

TEST_F(AnimFixture, RebindRestoresTheDefaultPose) {
    // Set after SetUp added the animator, and still expected back after Rebind, so the default
    // pose has to be captured later than that but before the clip writes its first values.
    root->transform().setLocalPosition({5, 6, 1});
    probe->level = 3;
    animator->clips = {clipFrom(R"({"name": "Move", "length": 1, "curves": [
        {"path": "", "property": "position", "keys": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [10, 10]}]},
        {"path": "Arm/Hand", "property": "active", "keys": [{"time": 0, "value": false}]},
        {"component": "AnimProbe", "field": "level", "keys": [{"time": 0, "value": 100}]}]})")};
    // Keeps Rebind from starting the first clip again, so the restored pose can be seen on its
    // own.
    animator->playOnEnable = false;
    animator->Play("Move");
    run(2, 0.25f);
    // Half way through the clip both coordinates are 5. The default x is 5 as well, so it is y, 5
    // against 6, that shows the pose coming back.
    ASSERT_EQ(root->transform().localPosition(), (Vec3{5, 5, 1}));
    ASSERT_FALSE(hand->activeSelf());
    animator->Rebind();
    // The pose is back as soon as Rebind returns, without a frame in between.
    EXPECT_EQ(root->transform().localPosition(), (Vec3{5, 6, 1}));
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_FLOAT_EQ(probe->level, 3);
    EXPECT_EQ(animator->currentState(), "");
    run(2, 0.25f);
    EXPECT_EQ(root->transform().localPosition(), (Vec3{5, 6, 1})) << "nothing plays after Rebind without playOnEnable";

    // With playOnEnable the default state (the first clip) starts again from its beginning.
    animator->playOnEnable = true;
    animator->Rebind();
    run(1, 0.25f);
    EXPECT_EQ(animator->currentState(), "Move");
    // A quarter of the way from 0 to 10, so the clip began again at 0 and did not go on from where
    // it was.
    EXPECT_EQ(root->transform().localPosition(), (Vec3{2.5f, 2.5f, 1}));
}

TEST_F(AnimFixture, DisabledAnimatorHoldsAndSpeedScalesGameTime) {
    // The arm turns 10 degrees for each second of clip time, so its angle shows how far the clip
    // has played.
    animator->clips = {clipFrom(R"({"name": "Spin", "length": 10, "curves": [
        {"path": "Arm", "property": "rotation", "keys": [{"time": 0, "value": 0}, {"time": 10, "value": 100}]}]})")};
    animator->Play("Spin");
    run(4, 0.25f);
    EXPECT_FLOAT_EQ(arm->transform().localRotation(), 10);
    animator->setEnabled(false);
    run(4, 0.25f);
    EXPECT_FLOAT_EQ(arm->transform().localRotation(), 10) << "a disabled animator does not advance";
    animator->setEnabled(true);  // enabling enters the default state again (Spin from 0)
    animator->speed = 2;
    rt.clock.timeScale = 0.5f;
    run(4, 0.25f);
    // 1 s times 0.5 times 2 is 1 s of clip time, or 10 degrees from a fresh start; had the clip
    // gone on from before, it would be 20.
    EXPECT_FLOAT_EQ(arm->transform().localRotation(), 10) << "1 s of real time at time scale 0.5 and speed 2";
}

TEST_F(AnimFixture, ContentFaultsAreReportedOnce) {
    animator->clips = {clipFrom(R"({"name": "Lost", "length": 1, "loop": true,
        "curves": [{"path": "Leg", "property": "rotation", "keys": [{"time": 0, "value": 5}]}],
        "events": [{"time": 0.1, "function": "Nobody"}]})")};
    animator->Play("Lost");
    animator->Play("Missing");
    animator->Play("Missing");
    // The looping clip misses its object and its receiver again on each pass, so a fault reported
    // every time would be counted more than once.
    run(12, 0.25f);  // three passes
    int noObject = 0, noReceiver = 0, noState = 0;
    for (const auto& l : rt.log.lines()) {
        noObject += l.find("no object 'Leg'") != std::string::npos;
        noReceiver += l.find("\"Nobody\"") != std::string::npos && l.find("no receiver") != std::string::npos;
        noState += l.find("no state \"Missing\"") != std::string::npos;
    }
    EXPECT_EQ(noObject, 1);
    EXPECT_EQ(noReceiver, 1);
    EXPECT_EQ(noState, 1);
    EXPECT_EQ(animator->currentState(), "Lost") << "an unknown state leaves the current one playing";
}

TEST(AnimClipParse, FaultsNameTheFileAndThePath) {
    // `says` is a part of the expected message. The first case includes the file name, the others
    // begin at the path inside the clip.
    struct Case { const char* json; const char* says; };
    // The value 1e39 fits a double but not a float, so it gets through the JSON parser and has to
    // be refused by the clip's own range check. A length that is missing, too short or too long
    // gives one and the same message.
    const std::vector<Case> cases{
        {R"({"curves": []})", "test/clip.json: /length: expected the clip's length"},
        {R"({"length": 1, "curves": [{"property": "wobble", "keys": [{"time": 0, "value": 1}]}]})",
         "/curves/0/property: unknown property 'wobble'"},
        {R"({"length": 1, "curves": [{"property": "position", "keys": [{"time": 0, "value": 3}]}]})",
         "/curves/0/keys/0/value: expected [x, y]"},
        {R"({"length": 1, "curves": [{"property": "rotation", "keys": [{"time": 0.5, "value": 1}, {"time": 0.2, "value": 2}]}]})",
         "/curves/0/keys/1/time: keys must be in time order"},
        {R"({"length": 1, "events": [{"time": 1.5, "function": "X"}]})", "/events/0/time: time 1.5 is outside the clip"},
        {R"({"length": 1, "curves": [{"component": "AnimProbe", "field": "label",
             "keys": [{"time": 0, "value": "a"}, {"time": 1, "value": 2}]}]})", "/curves/0/keys/1/value: expected"},
        {R"({"length": 1, "looping": true})", "/looping: unknown key"},
        // Far too short to play: a looping event would fire millions of times a frame.
        {R"({"length": 1e-9, "loop": true, "events": [{"time": 0, "function": "X"}]})", "/length: expected the clip's length"},
        {R"({"length": 1e300})", "/length: expected the clip's length"},
        {R"({"length": 1, "curves": [{"property": "position", "keys": [{"time": 0, "value": [0, 1e39]}]}]})",
         "/curves/0/keys/0/value/1: expected a number from"},
        {R"({"length": 1, "curves": [{"property": "rotation", "keys": [{"time": 0, "value": -1e300}]}]})",
         "/curves/0/keys/0/value: expected a number from"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_FALSE(parseAnimationClip(nlohmann::json::parse(c.json), "test/clip.json", err)) << c.json;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
}

// A clip file is parsed without throwing: a number beyond a double is named with its line.
TEST(AnimClipParse, ANumberBeyondADoubleInAClipFileNamesTheLine) {
    // The process id keeps test programs that run at the same time out of each other's folders.
    auto dir = std::filesystem::temp_directory_path() / ("playhouse-clip-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "anim");
    // The stream is a temporary, so the file is closed before the load reads it. Column 68 is
    // where 1e400 starts on the second line, counted from 1 with the leading space.
    std::ofstream(dir / "anim" / "huge.json") << "{\"length\": 1,\n \"curves\": [{\"property\": \"rotation\", "
                                                  "\"keys\": [{\"time\": 0, \"value\": 1e400}]}]}";
    Runtime rt;
    installAnimation(rt);
    rt.paths.addRoot(dir);
    std::string err;
    EXPECT_FALSE(rt.assets.load<AnimationClip>("anim/huge.json", err));
    // The message names the file as it was asked for, relative to the root, not by its full path
    // in the temporary folder.
    EXPECT_EQ(err, "anim/huge.json: line 2, column 68: the number 1e400 is too large");
    std::filesystem::remove_all(dir);
}

TEST(AnimScene, AnimatorFromASceneFileCapturesItsPoseOnCreation) {
    Runtime rt;
    installAnimation(rt);
    rt.paths.addRoot(PLAYHOUSE_TEST_FIXTURES);
    const std::string text = R"({"objects": [{"name": "Kid", "position": [1, 2],
        "components": [{"type": "AnimProbe"}, {"type": "Animator", "clips": ["anim/idle.json", "anim/wave.json"]}],
        "children": [{"name": "Arm", "rotation": 15, "children": [{"name": "Hand"}]}]}]})";
    std::optional<ContentError> err;
    auto scene = SceneLoader(rt).loadText(text, "fixture.json", "Fixture", err);
    ASSERT_TRUE(scene) << err->text();
    // The runtime takes over the scene here; only afterwards can the objects be found through
    // rt.scenes().
    rt.scenes().install(std::move(scene));
    SceneObject* kid = rt.scenes().find("Kid");
    auto* a = kid->getComponent<Animator>();
    EXPECT_EQ(a->currentState(), "Idle") << "the default state starts when the animator is enabled";
    a->Play("Wave");
    rt.frame(0.5f);
    // One 0.5 s frame reaches the event in the Wave clip and the arm's peak of 40 degrees, the
    // same value as in the 0.50 row of the keyframe test.
    EXPECT_EQ(kid->getComponent<AnimProbe>()->calls, (std::vector<std::string>{"Ping@0.50"}));
    Transform* arm = kid->transform().find("Arm");
    EXPECT_FLOAT_EQ(arm->localRotation(), 40);
    a->Rebind();
    EXPECT_FLOAT_EQ(arm->localRotation(), 15) << "the pose of the scene file, captured at creation";
    EXPECT_EQ(kid->transform().localPosition(), (Vec3{1, 2, 0}));
    // playOnEnable keeps its default here, so Rebind goes back to the first clip in the list and
    // not to Wave.
    EXPECT_EQ(a->currentState(), "Idle");
}

} // namespace
} // namespace stage

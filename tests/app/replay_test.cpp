#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/engine_setup.h"
#include "app/replay.h"
#include "engine/content/describe.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/runtime.h"
#include "engine/ui/event_system.h"
#include "tests/game/room.h"

namespace {

struct BrokenStep { const char* step; const char* message; };

class BrokenReplayStep : public ::testing::TestWithParam<BrokenStep> {};

// Every step is checked before the run starts, so that a bad value is reported with the file
// and the step instead of failing (or throwing) half way through.
TEST_P(BrokenReplayStep, IsRefusedBeforeTheRun) {
    const auto& k = GetParam();
    auto j = nlohmann::json::parse(std::string(R"({"steps": [{"frames": 1}, )") + k.step + "]}");
    std::optional<stage::ContentError> err;
    EXPECT_FALSE(playhouse::Replay::parse(j, "r.json", err));
    ASSERT_TRUE(err);
    EXPECT_EQ(err->file, "r.json");
    EXPECT_EQ(err->path, "/steps/1");
    EXPECT_NE(err->message.find(k.message), std::string::npos) << err->message;
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenReplayStep, ::testing::Values(
    BrokenStep{R"({"tuoch": "down"})", "unknown step"},
    BrokenStep{R"({"run": {"frames": "ten"}})", "run is"},
    BrokenStep{R"({"run": {"frames": -3}})", "run is"},
    BrokenStep{R"({"run": {"seconds": "1"}})", "run is"},
    BrokenStep{R"({"touch": "down", "screen": [1, 2], "seconds": 1})", "one step per object"},
    BrokenStep{R"({"frames": 2, "log": "x"})", "one step per object"},
    BrokenStep{R"({"drag": {"from": {"screen": [0, 0]}, "to": {"screen": [1, 1]}, "seconds": -1}})", "seconds"},
    // Values that would overflow a frame count or a float on the way.
    BrokenStep{R"({"seconds": 1e10})", "seconds is a number from 0 to 3600"},
    BrokenStep{R"({"run": {"seconds": 3601}})", "run is"},
    BrokenStep{R"({"frames": 99999999999})", "frames is a count"},
    BrokenStep{R"({"drag": {"from": {"screen": [0, 0]}, "to": {"screen": [1, 1]}, "seconds": 1e10}})", "seconds is a number from 0 to 3600"},
    BrokenStep{R"({"touch": "down", "world": [1e300, 0]})", "a point's coordinates are from -1000000 to 1000000"},
    BrokenStep{R"({"timeScale": 1e39})", "timeScale is a number from 0 to 100"},
    BrokenStep{R"({"timeScale": -1})", "timeScale is a number from 0 to 100"}));

// The replay file itself: its dt, a number no double holds, and a folder given instead.
TEST(ReplayFile, FaultsNameTheFileAndThePlace) {
    auto dir = std::filesystem::temp_directory_path() / ("playhouse-replay-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "folder.json");
    struct Case { const char* text; const char* path; const char* message; };
    const Case cases[] = {
        {R"({"dt": 1e300, "steps": []})", "/dt", "dt is a number of seconds from 0.0001 to 1"},
        {R"({"dt": 0, "steps": []})", "/dt", "dt is a number of seconds from 0.0001 to 1"},
        {"{\"steps\": [\n  {\"seconds\": 1e400}]}", "", "line 2, column 15: the number 1e400 is too large"},
    };
    const std::string file = (dir / "r.json").string();
    for (const Case& c : cases) {
        std::ofstream(file) << c.text;
        std::optional<stage::ContentError> err;
        EXPECT_FALSE(playhouse::Replay::load(file, err)) << c.text;
        ASSERT_TRUE(err) << c.text;
        EXPECT_EQ(err->file, file);
        EXPECT_EQ(err->path, c.path) << c.text;
        EXPECT_NE(err->message.find(c.message), std::string::npos) << err->message;
    }
    std::optional<stage::ContentError> err;
    EXPECT_FALSE(playhouse::Replay::load((dir / "folder.json").string(), err));
    ASSERT_TRUE(err);
    EXPECT_EQ(err->message, "is a folder, not a file");
    std::filesystem::remove_all(dir);
}

// A quit ends the replay like it ends the main loop: the frame that asked is the last one.
TEST(ReplayRun, StopsAtTheFrameThatQuits) {
    struct Quitter : stage::Behaviour {
        int frames = 0;
        void onUpdate() override {
            if (++frames == 3) runtime().quitRequested = true;
        }
    };
    stage::Runtime rt;
    rt.scenes().createObject("Q")->addComponent<Quitter>();
    std::optional<stage::ContentError> err;
    auto replay = playhouse::Replay::parse(nlohmann::json::parse(R"({"steps": [{"frames": 10}, {"seconds": 1}]})"), "r.json", err);
    ASSERT_TRUE(replay);
    EXPECT_FALSE(replay->run(rt, {}, 0.02));
    EXPECT_EQ(rt.clock.frameCount, 3u);
}

// A call in the first step reaches a behaviour that has started: its start does not then
// overwrite what the call did.
struct StartsAt41 : stage::Behaviour {
    int count = 0;
    void onStart() override { count = 41; }
    void Bump() { ++count; }
    template <class B> static void describe(B& b) {
        b.field("count", &StartsAt41::count);
        b.op("Bump", &StartsAt41::Bump);
    }
};

TEST(ReplayRun, ACallInTheFirstStepComesAfterTheStarts) {
    stage::Runtime rt;
    auto* counter = rt.scenes().createObject("Counter")->addComponent<StartsAt41>();
    std::optional<stage::ContentError> err;
    auto replay = playhouse::Replay::parse(
        nlohmann::json::parse(R"({"steps": [{"call": "Counter", "operation": "Bump"}, {"frames": 1}]})"), "r.json", err);
    ASSERT_TRUE(replay);
    EXPECT_FALSE(replay->run(rt, {}, 0.02));
    EXPECT_EQ(counter->count, 42);
}

// The platform steps on the program's own set-up: a resize reaches the renderer, the UI and
// the camera at once; a lost focus ends the touch in progress; a scene step loads the scene.
TEST(ReplayRun, ResizeFocusAndSceneStepsReachTheEngine) {
    game_test::Room room(1.0f / 60, {1920, 1080});
    room.buildCore();
    std::optional<stage::ContentError> err;
    auto replay = playhouse::Replay::parse(nlohmann::json::parse(R"({"steps": [
        {"touch": "down", "screen": [500, 500]}, {"touch": "move", "screen": [520, 500]},
        {"resize": [800, 600]}, {"focus": false}]})"), "r.json", err);
    ASSERT_TRUE(replay) << err->text();
    playhouse::ReplayHooks hooks = playhouse::replayHooks(room.rt);
    ASSERT_FALSE(replay->run(room.rt, hooks, room.dt));

    EXPECT_EQ(room.rt.system<stage::Renderer>()->screenSize(), stage::Vec2(800, 600));
    EXPECT_EQ(room.rt.system<stage::EventSystem>()->screenSize(), stage::Vec2(800, 600));
    // The camera at the origin puts the world origin in the middle of the new screen.
    EXPECT_EQ(room.camera->worldToScreenPoint({0, 0, 0}), stage::Vec2(400, 300));
    ASSERT_EQ(room.input().touchCount(), 1);
    EXPECT_EQ(room.input().touch(0).phase, stage::TouchPhase::Canceled);

    replay = playhouse::Replay::parse(nlohmann::json::parse(R"({"steps": [{"focus": true}, {"scene": "Sample"}]})"),
                                      "r.json", err);
    ASSERT_TRUE(replay);
    ASSERT_FALSE(replay->run(room.rt, hooks, room.dt));
    EXPECT_EQ(room.rt.scenes().activeSceneName(), "Sample");
    EXPECT_EQ(room.input().touchCount(), 0);
}

} // namespace

STAGE_REGISTER(StartsAt41)

#include <gtest/gtest.h>

#include "app/replay.h"
#include "engine/content/describe.h"
#include "engine/runtime.h"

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
    BrokenStep{R"({"drag": {"from": {"screen": [0, 0]}, "to": {"screen": [1, 1]}, "seconds": -1}})", "seconds"}));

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

} // namespace

STAGE_REGISTER(StartsAt41)

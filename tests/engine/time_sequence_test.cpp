/*
 * Drives coroutine sequences by hand, one rt.frame at a time, and checks in which frame they
 * resume, what ends them and whether their frames are freed. A test starts coroutines on a Host
 * component, advances the clock in steps of 0.02 s and compares counters or frame numbers that the
 * coroutines write through pointers to the test's variables. Alive travels as a coroutine
 * parameter, so its count falls when the frame holding it is destroyed. The last test runs on a
 * bare Runtime, where the time system was not installed.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/runtime.h"
#include "engine/time/install.h"
#include "engine/time/scheduler.h"
#include "engine/time/sequence.h"

using namespace stage;

namespace {

struct Host : Behaviour {};

// Counts live copies, so a test sees whether a coroutine frame holding one was freed.
struct Alive {
    int* live;
    explicit Alive(int* n) : live(n) { ++*live; }
    Alive(const Alive& o) : live(o.live) { ++*live; }
    ~Alive() { --*live; }
};

// The count rises after the wait, so starting the sequence adds nothing and n frames give n ticks.
// The loop has no exit: the frame, and the Alive in it, goes away only when something outside
// stops the sequence.
Sequence tickEveryFrame(int* ticks, Alive) {
    for (;;) {
        co_await nextFrame();
        ++*ticks;
    }
}

// 100 s is 5000 frames of 0.02 s, far beyond what the tests here run, so a ticks value above 0
// means the wait was cut short and the body wrongly ran on.
Sequence innerWaits(int* ticks, Alive) {
    co_await waitSeconds(100);
    ++*ticks;
}

// Passing a by value puts a further copy into the inner frame, so live drops to 0 only if the
// outer and the nested frame are both destroyed.
Sequence outerAwaitsInner(int* ticks, Alive a) {
    co_await innerWaits(ticks, a);
    ++*ticks;
}

struct SequenceTest : ::testing::Test {
    int live = 0;  // before rt: frames still running are freed when rt goes
    Runtime rt;
    void SetUp() override { installTime(rt); }
    Host* host(const char* name = "Host") { return rt.scenes().createObject(name)->addComponent<Host>(); }
    void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) rt.frame(dt);
    }
    // Dereferences the Scheduler, so it needs installTime to have run, which SetUp does.
    std::size_t running() { return rt.system<Scheduler>()->sequenceCount(); }
};

// Records the frame at which each step of a sequence ran.
Sequence waitsInGameAndRealTime(std::vector<std::string>* log, Runtime* rt) {
    log->push_back("begin@" + std::to_string(rt->clock.frameCount));
    co_await waitRealSeconds(0.1f);
    log->push_back("real@" + std::to_string(rt->clock.frameCount));
    co_await waitSeconds(0.1f);
    log->push_back("game@" + std::to_string(rt->clock.frameCount));
}

TEST_F(SequenceTest, GameTimeWaitStopsAtTimeScaleZeroAndRealTimeGoesOn) {
    Host* h = host();
    std::vector<std::string> log;
    rt.clock.timeScale = 0;
    SequenceHandle s = startSequence(*h, waitsInGameAndRealTime(&log, &rt));
    EXPECT_EQ(log, (std::vector<std::string>{"begin@0"})) << "the first segment runs at once";
    // The real wait ends after 5 of these 20 frames. The game wait then begins with the time scale
    // at 0, so the other 15 frames add nothing to it and the log keeps two entries.
    frames(20);
    EXPECT_EQ(log, (std::vector<std::string>{"begin@0", "real@5"})) << "0.1 s of real time is 5 frames of 0.02 s";
    EXPECT_TRUE(s.running());
    rt.clock.timeScale = 0.5f;  // 0.1 s of game time takes 10 frames now
    // At scale 0.5 each frame adds 0.01 s of game time: 9 frames reach 0.09 s, and the tenth,
    // frame 20 + 10 = 30, completes the 0.1 s.
    frames(9);
    EXPECT_EQ(log.size(), 2u);
    frames(1);
    EXPECT_EQ(log.back(), "game@30");
    EXPECT_FALSE(s.running());
    EXPECT_EQ(running(), 0u);
}

Sequence recordsFrames(std::vector<std::uint64_t>* at, Runtime* rt) {
    for (int i = 0; i < 4; ++i) {
        co_await nextFrame();
        at->push_back(rt->clock.frameCount);
    }
}

struct StartsInOnStart : Behaviour {
    std::vector<std::uint64_t> at;
    void onStart() override { startSequence(*this, recordsFrames(&at, &runtime())); }
};

TEST_F(SequenceTest, NextFrameResumesOncePerFrameFromTheNextFrame) {
    auto* b = rt.scenes().createObject("A")->addComponent<StartsInOnStart>();
    // Four resumes fill frames 2 to 5. The three frames after that show that a finished sequence
    // adds no more entries.
    frames(8);
    EXPECT_EQ(b->at, (std::vector<std::uint64_t>{2, 3, 4, 5})) << "started in frame 1";
}

Sequence untilFlag(bool* flag, int* done) {
    // The lambda copies the pointer, not the bool, so each check sees the value the test has set
    // last.
    co_await waitUntil([flag] { return *flag; });
    ++*done;
}

TEST_F(SequenceTest, WaitUntilResumesInTheFrameThePredicateHolds) {
    bool flag = true;
    int done = 0;
    startSequence(*host(), untilFlag(&flag, &done));
    EXPECT_EQ(done, 0) << "a wait always lasts to the next frame";
    // The flag was true at the start and is lowered before the first frame. Since done stays 0,
    // the value seen at the start has not been remembered.
    flag = false;
    frames(3);
    EXPECT_EQ(done, 0);
    flag = true;
    frames(1);
    EXPECT_EQ(done, 1);
}

TEST_F(SequenceTest, NeverRunsAfterItsOwnerIsDestroyedAndItsFrameIsFreed) {
    int ticks = 0, nestedTicks = 0;
    Host* a = host("A");
    Host* b = host("B");
    startSequence(*a, tickEveryFrame(&ticks, Alive(&live)));
    startSequence(*b, outerAwaitsInner(&nestedTicks, Alive(&live)));
    EXPECT_GE(live, 3) << "copies held by the flat frame and by both nested frames";
    frames(3);
    EXPECT_EQ(ticks, 3);
    rt.scenes().destroy(&a->object());
    rt.scenes().destroy(b);  // the behaviour alone
    frames(1);               // destroys apply at the end of this frame
    // Read after the destroying frame, because that frame may still tick the sequence before the
    // destroy applies. What counts is that the five frames after it add nothing.
    const int ticksAtDestroy = ticks;
    frames(5);
    EXPECT_EQ(ticks, ticksAtDestroy);
    EXPECT_EQ(nestedTicks, 0);
    EXPECT_EQ(live, 0) << "both frames, with the nested one, were freed";
    EXPECT_EQ(running(), 0u);
}

TEST_F(SequenceTest, InactiveObjectStopsItsSequencesButADisabledBehaviourKeepsThem) {
    int onInactive = 0, onDisabled = 0;
    Host* a = host("A");
    Host* b = host("B");
    startSequence(*a, tickEveryFrame(&onInactive, Alive(&live)));
    startSequence(*b, tickEveryFrame(&onDisabled, Alive(&live)));
    frames(2);
    a->object().setActive(false);
    b->setEnabled(false);
    // The disabled behaviour ticks through all frames, 2 + 3 + 3 = 8, while the other count stays
    // at the 2 it had before its object went inactive.
    frames(3);
    a->object().setActive(true);
    frames(3);
    EXPECT_EQ(onInactive, 2) << "stopped for good, not resumed on reactivation";
    EXPECT_EQ(onDisabled, 8);
    EXPECT_EQ(live, 1);

    a->object().setActive(false);
    SequenceHandle refused = startSequence(*a, tickEveryFrame(&onInactive, Alive(&live)));
    EXPECT_FALSE(refused.running());
    EXPECT_TRUE(rt.log.contains("Sequence not started: \"A\" is inactive"));
    EXPECT_EQ(live, 1) << "a refused sequence is freed";
}

// self is read after the first wait. The first segment runs inside startSequence, before the
// caller has assigned the returned handle, so using it earlier would reach an empty handle.
Sequence stopsItself(SequenceHandle* self, int* steps) {
    co_await nextFrame();
    ++*steps;
    self->stop();
    ++*steps;  // the segment runs on to its next wait
    co_await nextFrame();
    ++*steps;
}

TEST_F(SequenceTest, StopByHandleByOwnerAndFromInside) {
    int a = 0, b = 0, steps = 0;
    Host* h = host();
    SequenceHandle first = startSequence(*h, tickEveryFrame(&a, Alive(&live)));
    SequenceHandle second = startSequence(*h, tickEveryFrame(&b, Alive(&live)));
    Host* other = host("Other");
    int otherTicks = 0;
    startSequence(*other, tickEveryFrame(&otherTicks, Alive(&live)));
    frames(1);
    first.stop();
    EXPECT_FALSE(first.running());
    EXPECT_TRUE(second.running());
    frames(1);
    // Totals by now: the first sequence ticked in frame 1, the second in frames 1 and 2, and the
    // one on the other owner goes on through all 4 frames.
    stopSequences(*h);
    frames(2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(otherTicks, 4) << "another owner's sequences go on";
    EXPECT_EQ(live, 1);

    // Declared apart from the assignment, because the coroutine takes the handle's address before
    // there is a handle to store in it.
    SequenceHandle self;
    self = startSequence(*h, stopsItself(&self, &steps));
    frames(3);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(self.running());
}

Sequence throwsAfterAWait() {
    co_await nextFrame();
    throw std::runtime_error("broken step");
}

TEST_F(SequenceTest, AnErrorInASequenceIsLoggedAndEndsOnlyThatSequence) {
    int ticks = 0;
    Host* h = host("Thrower");
    SequenceHandle bad = startSequence(*h, throwsAfterAWait());
    startSequence(*h, tickEveryFrame(&ticks, Alive(&live)));
    // The throw comes in the first of these frames. The ticking sequence on the same owner counts
    // both, so the error did not disturb its neighbour.
    frames(2);
    EXPECT_FALSE(bad.running());
    EXPECT_TRUE(rt.log.contains("Sequence of \"Thrower\" ended by an error: broken step"));
    EXPECT_EQ(ticks, 2);
}

// No installTime here, so there is nothing to resume a wait. live is back at 0 before any frame
// has run, which shows that startSequence itself frees the outer and the nested frame. The closing
// rt.frame checks that nothing left behind is resumed.
TEST(SequenceWithoutScheduler, RunsItsFirstSegmentAndIsFreed) {
    Runtime rt;
    Host* h = rt.scenes().createObject("A")->addComponent<Host>();
    int live = 0, ticks = 0;
    SequenceHandle s = startSequence(*h, outerAwaitsInner(&ticks, Alive(&live)));
    EXPECT_FALSE(s.running());
    EXPECT_EQ(live, 0);
    rt.frame(0.02f);
}

} // namespace

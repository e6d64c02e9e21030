/*
 * Drives delayed calls on a Runtime by hand, one 0.02 s frame at a time, and checks the frame in
 * which each call arrives. A probe behaviour publishes its methods under names, `invoke` schedules
 * them by name, and the probe notes the clock's frame count when called. Since every frame has the
 * same length, a delay translates directly into a frame number: 0.1 s is frame 5. Time must be
 * installed on the runtime before the first call is scheduled, which the fixture does.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/content/describe.h"
#include "engine/runtime.h"
#include "engine/time/delayed_calls.h"
#include "engine/time/install.h"

using namespace stage;

namespace {

// Records the frame of each call of its operations.
struct TimeProbe : Behaviour {
    // Shared by all probes so that it can still be read once a probe has been destroyed and its
    // own lists are gone. Being static it outlives each test, so the fixture resets it.
    static inline int pingsAnywhere = 0;
    std::vector<std::uint64_t> pings, pongs;
    void Ping() {
        ++pingsAnywhere;
        pings.push_back(runtime().clock.frameCount);
    }
    void Pong() { pongs.push_back(runtime().clock.frameCount); }
    void PingAgain() {
        Ping();
        invoke(*this, "Ping", 0.04f);
    }
    // `invoke` finds an operation by these strings, not by the C++ method name.
    template <class B> static void describe(B& b) {
        b.op("Ping", &TimeProbe::Ping);
        b.op("Pong", &TimeProbe::Pong);
        b.op("PingAgain", &TimeProbe::PingAgain);
    }
};

} // namespace

STAGE_REGISTER(TimeProbe)

namespace {

struct DelayedCallTest : ::testing::Test {
    Runtime rt;
    void SetUp() override {
        installTime(rt);
        TimeProbe::pingsAnywhere = 0;
    }
    TimeProbe* probe(const char* name = "Probe") { return rt.scenes().createObject(name)->addComponent<TimeProbe>(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.frame(0.02f);
    }
};

using Frames = std::vector<std::uint64_t>;

// Frames add up across the whole test: 4 + 10 + 5 = 19 have passed when time runs again, so the
// held-back Pong lands in frame 20 and the zero-delay Ping in 21. The frame count keeps rising
// while the time scale is 0; only game time stops.
TEST_F(DelayedCallTest, FiresOnceAtTheFrameItIsDueInGameTime) {
    TimeProbe* p = probe();
    invoke(*p, "Ping", 0.1f);
    EXPECT_TRUE(isInvoking(*p, "Ping"));
    frames(4);
    EXPECT_TRUE(p->pings.empty());
    frames(10);
    EXPECT_EQ(p->pings, Frames{5}) << "0.1 s at 0.02 s a frame, and only once";
    EXPECT_FALSE(isInvoking(*p, "Ping"));

    rt.clock.timeScale = 0;
    invoke(*p, "Pong", 0.02f);
    frames(5);
    EXPECT_TRUE(p->pongs.empty()) << "game time stands still";
    rt.clock.timeScale = 1;
    frames(1);
    EXPECT_EQ(p->pongs, Frames{20});

    invoke(*p, "Ping", 0);
    EXPECT_EQ(p->pings.size(), 1u) << "a zero delay still waits for the next frame";
    frames(1);
    EXPECT_EQ(p->pings, (Frames{5, 21}));
}

// PingAgain runs in frame 1 and schedules a plain Ping 0.04 s later, two frames on, in frame 3.
// That Ping schedules nothing, so the list ends there.
TEST_F(DelayedCallTest, CallMadeByACallRunsLater) {
    TimeProbe* p = probe();
    invoke(*p, "PingAgain", 0.02f);
    frames(6);
    EXPECT_EQ(p->pings, (Frames{1, 3}));
}

// Cancelling by name drops both pending Pings, whatever their delays, and leaves Pong alone;
// without a name it drops everything the behaviour has pending.
TEST_F(DelayedCallTest, CancelByNameOrAll) {
    TimeProbe* p = probe();
    TimeProbe* q = probe("Other");
    invoke(*p, "Ping", 0.04f);
    invoke(*p, "Ping", 0.06f);
    invoke(*p, "Pong", 0.04f);
    invoke(*q, "Ping", 0.04f);
    cancelInvoke(*p, "Ping");
    EXPECT_FALSE(isInvoking(*p, "Ping"));
    EXPECT_TRUE(isInvoking(*p, "Pong"));
    frames(5);
    EXPECT_TRUE(p->pings.empty());
    EXPECT_EQ(p->pongs, Frames{2});
    EXPECT_EQ(q->pings, Frames{2}) << "another behaviour's calls stay";

    invoke(*p, "Ping", 0.02f);
    invoke(*p, "Pong", 0.02f);
    EXPECT_TRUE(isInvoking(*p));
    cancelInvoke(*p);
    EXPECT_FALSE(isInvoking(*p));
    frames(2);
    EXPECT_TRUE(p->pings.empty());
    EXPECT_EQ(p->pongs, Frames{2});
}

struct OwnerCase {
    const char* what;
    std::function<void(Runtime&, TimeProbe&)> change;
    bool called;
};

class DelayedCallOwner : public DelayedCallTest, public ::testing::WithParamInterface<OwnerCase> {};

// The change comes after frame 2, with the call due in frame 5. In the destroyed cases `p` dangles
// afterwards, so that branch may only use the weak pointer and the static counter. The expired
// pointer also shows that a pending call does not keep its owner alive.
TEST_P(DelayedCallOwner, RunsUnlessTheOwnerIsDestroyed) {
    TimeProbe* p = probe();
    auto alive = p->weak_from_this();
    invoke(*p, "Ping", 0.1f);
    frames(2);
    GetParam().change(rt, *p);
    frames(10);
    if (GetParam().called) {
        EXPECT_EQ(p->pings, Frames{5});
    } else {
        EXPECT_TRUE(alive.expired());
        EXPECT_EQ(TimeProbe::pingsAnywhere, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DelayedCallOwner, ::testing::Values(
    OwnerCase{"object destroyed", [](Runtime& rt, TimeProbe& p) { rt.scenes().destroy(&p.object()); }, false},
    OwnerCase{"behaviour destroyed", [](Runtime& rt, TimeProbe& p) { rt.scenes().destroy(&p); }, false},
    OwnerCase{"behaviour disabled", [](Runtime&, TimeProbe& p) { p.setEnabled(false); }, true},
    OwnerCase{"object inactive", [](Runtime&, TimeProbe& p) { p.object().setActive(false); }, true}),
    [](const auto& test) {
        // Test names may not contain spaces, so "object destroyed" becomes object_destroyed.
        std::string n = test.param.what;
        for (char& c : n) if (c == ' ') c = '_';
        return n;
    });

// The same misspelling is scheduled twice but may be logged only once.
TEST_F(DelayedCallTest, UnknownOperationIsRefusedWithOneLogLine) {
    TimeProbe* p = probe("Lamp");
    invoke(*p, "Pnig", 0.1f);
    invoke(*p, "Pnig", 0.2f);
    EXPECT_FALSE(isInvoking(*p, "Pnig"));
    int lines = 0;
    for (const auto& l : rt.log.lines())
        if (l == "Delayed call of \"Pnig\" on \"Lamp\" ignored: TimeProbe has no operation \"Pnig\"") ++lines;
    EXPECT_EQ(lines, 1);
    // Runs past both delays, which would fall due in frames 5 and 10, to show that the refused
    // calls do no harm later.
    frames(20);
}

} // namespace

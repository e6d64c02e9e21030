/*
 * Checks the life of a tween: when it completes, what pauses, kills or delays it, and what happens
 * when its target goes. The fixture installs the tween system, and a test starts tweens on a scene
 * object, advances frames of 0.02 s and reads the handle, the value and a counter bumped by
 * onComplete. A tween of 0.1 s thus takes 5 frames and one of 0.2 s takes 10. The last test leaves
 * the system out.
 */
#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "engine/tween/install.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/value_tweens.h"

using namespace stage;

namespace {

struct Gauge : Behaviour {
    float level = 0;
};

struct TweenControl : ::testing::Test {
    Runtime rt;
    void SetUp() override { installTweens(rt); }
    SceneObject* make(const char* name) { return rt.scenes().createObject(name); }
    float y(SceneObject* o) { return o->transform().position().y; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.frame(0.02f);
    }
    // Counts the tweens of the whole runtime, not of one target, so 0 means that no test object
    // has any left.
    std::size_t active() { return rt.system<Tweens>()->activeCount(); }
};

TEST_F(TweenControl, CompletionRunsOnceRightAtTheEnd) {
    SceneObject* o = make("A");
    int done = 0;
    // -1 lies outside the path from 0 to 3, so it cannot be mistaken for a position the move
    // wrote.
    float yAtCompletion = -1;
    TweenHandle h = moveYTo(*o, 3, 0.1f).onComplete([&] {
        ++done;
        yAtCompletion = y(o);
    });
    frames(4);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(h.isActive());
    frames(1);
    EXPECT_EQ(done, 1) << "0.1 s is 5 frames of 0.02 s";
    EXPECT_EQ(yAtCompletion, 3) << "the target value is written before the completion";
    EXPECT_FALSE(h.isActive());
    frames(10);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenControl, TweenStartedInACompletionRunsFromWhereTheFirstEnded) {
    SceneObject* o = make("A");
    bool backDone = false;
    moveYTo(*o, 4, 0.1f).setEase(Ease::Linear).onComplete([&] {
        // Starts a tween from inside the completion of another, so the tween system has to accept
        // a new entry while it is working through its own.
        moveYTo(*o, 0, 0.1f).setEase(Ease::Linear).onComplete([&] { backDone = true; });
    });
    frames(5);
    EXPECT_EQ(y(o), 4);
    // The second move covers 4 units in 5 frames, 0.8 a frame, so one frame leaves 3.2. The exact
    // 4 checked before it shows that the new tween did not advance in the frame that started it.
    frames(1);
    EXPECT_NEAR(y(o), 3.2f, 1e-4) << "one frame into the second tween";
    frames(4);
    EXPECT_TRUE(backDone);
    EXPECT_EQ(y(o), 0);
}

TEST_F(TweenControl, PausingATargetStopsItsTweensForGoodWithoutCompletion) {
    SceneObject* a = make("A");
    SceneObject* b = make("B");
    int aDone = 0, bDone = 0;
    TweenHandle move = moveYTo(*a, 5, 0.2f).onComplete([&] { ++aDone; });
    TweenHandle grow = scaleTo(*a, 3, 0.2f).onComplete([&] { ++aDone; });
    moveYTo(*b, 5, 0.2f).onComplete([&] { ++bDone; });
    frames(3);
    // Taken 3 frames into a 10-frame tween, so both values are on their way and any later step
    // would change them.
    const float held = y(a);
    const float heldScale = a->transform().localScale().x;
    pauseTweens(*a);
    EXPECT_FALSE(move.isActive());
    EXPECT_FALSE(grow.isActive());
    frames(30);
    EXPECT_EQ(y(a), held);
    EXPECT_EQ(a->transform().localScale().x, heldScale);
    EXPECT_EQ(aDone, 0);
    EXPECT_EQ(bDone, 1) << "another target's tween is untouched";
    EXPECT_EQ(active(), 0u);
}

// Pausing the transform's tweens stops every kind of move, turn and scale of the target, and
// leaves its other values (a colour, a value behind a setter) tweening to their ends.
TEST_F(TweenControl, PausingTheTransformLeavesTheTargetsOtherValues) {
    SceneObject* o = make("A");
    auto* gauge = o->addComponent<Gauge>();
    Color tint{1, 1, 1, 1};
    int done = 0;
    // One handle for each kind of transform tween, all on the same object. They overlap and
    // overwrite one another, which does no harm here, as only their handles are checked.
    const TweenHandle moves[] = {moveTo(*o, {1, 1, 0}, 0.2f),   moveYTo(*o, 2, 0.2f),       moveLocalTo(*o, {3, 0, 0}, 0.2f),
                                 rotateTo(*o, 90, 0.2f),         scaleTo(*o, 2, 0.2f),       scaleYTo(*o, 3, 0.2f),
                                 jumpTo(*o, {4, 0, 0}, 1, 2, 0.2f)};
    tweenFloat(*o, [gauge] { return gauge->level; }, [gauge](float v) { gauge->level = v; }, 1, 0.2f)
        .onComplete([&] { ++done; });
    tweenAlpha(*o, [&] { return tint; }, [&](const Color& c) { tint = c; }, 0, 0.2f).onComplete([&] { ++done; });
    frames(2);
    pauseTransformTweens(*o);
    for (const TweenHandle& h : moves) EXPECT_FALSE(h.isActive());
    // The two value tweens have 8 of their 10 frames left, so both finish here and done reaches 2.
    frames(20);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(gauge->level, 1);
    EXPECT_EQ(tint.a, 0);
}

TEST_F(TweenControl, KillingOneHandleLeavesTheTargetsOtherTweens) {
    // The completions add 1 and 10, so the sum tells which of them ran: 10 is the scale alone, 11
    // would be both.
    SceneObject* o = make("A");
    int done = 0;
    TweenHandle move = moveLocalXTo(*o, 2, 0.1f).onComplete([&] { done += 1; });
    scaleYTo(*o, 2, 0.1f).onComplete([&] { done += 10; });
    frames(1);
    move.kill();
    frames(10);
    EXPECT_EQ(done, 10);
    EXPECT_LT(o->transform().localPosition().x, 2);
    EXPECT_EQ(o->transform().localScale().y, 2);
}

TEST_F(TweenControl, DeadTargetEndsSilently) {
    SceneObject* o = make("Doomed");
    auto* gauge = o->addComponent<Gauge>();
    int done = 0;
    // The setter writes into the component: after the object is freed it must never run.
    TweenHandle level =
        tweenFloat(*o, [gauge] { return gauge->level; }, [gauge](float v) { gauge->level = v; }, 1, 0.2f)
            .onComplete([&] { ++done; });
    TweenHandle move = moveTo(*o, {3, 3, 0}, 0.2f).onComplete([&] { ++done; });
    frames(2);
    rt.scenes().destroy(o);
    // The destroy is applied during this frame, so the handles are read after it, not straight
    // after the call to destroy.
    frames(1);
    EXPECT_FALSE(level.isActive());
    EXPECT_FALSE(move.isActive());
    frames(20);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(active(), 0u);
}

TEST_F(TweenControl, DelayedTweenReadsItsStartValueWhenItStarts) {
    SceneObject* o = make("A");
    moveYTo(*o, 10, 0.1f).setEase(Ease::Linear).setDelay(0.1f);
    frames(2);
    // Moved while the tween is still in its delay. A start value read at creation would be 0, and
    // the sixth frame would then give 2 instead of 5 + (10 - 5) / 5 = 6.
    o->transform().setPosition({0, 5, 0});
    frames(3);
    EXPECT_EQ(y(o), 5) << "started at 0.1 s, from where it was then";
    frames(1);
    EXPECT_NEAR(y(o), 6, 1e-4);
    frames(4);
    EXPECT_EQ(y(o), 10);
}

TEST_F(TweenControl, TimeScaleZeroHoldsTweens) {
    SceneObject* o = make("A");
    TweenHandle h = moveYTo(*o, 1, 0.1f).setEase(Ease::Linear);
    frames(2);
    const float at = y(o);
    rt.clock.timeScale = 0;
    frames(20);
    EXPECT_EQ(y(o), at);
    EXPECT_TRUE(h.isActive());
    rt.clock.timeScale = 1;
    // Two of the 5 frames ran before the halt, so three more finish the tween. The 20 frames at
    // scale 0 have used up none of its time.
    frames(3);
    EXPECT_EQ(y(o), 1);
    EXPECT_FALSE(h.isActive());
}

TEST(TweenWithoutSystem, DoesNothingAndReportsInactive) {
    Runtime rt;
    SceneObject* o = rt.scenes().createObject("A");
    bool done = false;
    TweenHandle h = moveYTo(*o, 1, 0.1f).onComplete([&] { done = true; });
    // A single step of 0.2 s, twice the tween's length, would have finished it had there been a
    // system to run it.
    rt.frame(0.2f);
    EXPECT_FALSE(h.isActive());
    EXPECT_FALSE(done);
    EXPECT_EQ(o->transform().position().y, 0);
}

} // namespace

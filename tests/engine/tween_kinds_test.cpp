/*
 * Checks the values that each kind of tween writes on its way, against formulas worked out in the
 * tests themselves. The fixture puts an object under a moved and scaled parent; two tables feed
 * the parameterised tests for moves and scales and for turns, while jumps, colours and the bare
 * easing curves have tests of their own. Most durations are 1 s, so the time elapsed is also the
 * fraction done.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/runtime.h"
#include "engine/tween/install.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/value_tweens.h"

using namespace stage;

namespace {

// The expected default easing, written out here so that the table test does not lean on the ease
// function of the engine. Half the time gives 1 - 0.5 * 0.5 = 0.75 of the way.
float outQuad(float t) { return 1 - (1 - t) * (1 - t); }

struct TweenFixture : ::testing::Test {
    Runtime rt;
    SceneObject* parent = nullptr;
    SceneObject* obj = nullptr;
    void SetUp() override {
        installTweens(rt);
        // A moved and scaled parent, so that local and world values differ.
        parent = rt.scenes().createObject("Parent");
        parent->transform().setLocalPosition({100, 50, 0});
        parent->transform().setLocalScale({2, 2, 1});
        obj = rt.scenes().createObject("Obj", &parent->transform());
        obj->transform().setLocalPosition({1, 2, 0});
        obj->transform().setLocalScale({1.5f, 2, 1});
    }
    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i) rt.frame(dt);
    }
};

// One row of the table: start launches the tween, read fetches the single float it should move
// between from and to, and untouched fetches one that must keep the value it had before the start.
struct KindCase {
    const char* what;
    std::function<TweenHandle(SceneObject&)> start;  // over 1 s, default easing
    std::function<float(SceneObject&)> read;
    float from, to;
    std::function<float(SceneObject&)> untouched;  // a value the tween must leave alone
};

class TweenKind : public TweenFixture, public ::testing::WithParamInterface<KindCase> {};

TEST_P(TweenKind, EaseOutQuadToAnAbsoluteTarget) {
    const KindCase& k = GetParam();
    const float keep = k.untouched(*obj);
    TweenHandle h = k.start(*obj);
    int done = 0;
    // For the row that takes world y from 54 to -4, frame 5 expects 54 - 58 * 0.75 = 10.5.
    for (int frame = 1; frame <= 10; ++frame) {
        rt.frame(0.1f);
        float t = frame / 10.f;
        EXPECT_NEAR(k.read(*obj), k.from + (k.to - k.from) * outQuad(t), 1e-4) << "at " << t << " s";
        EXPECT_NEAR(k.untouched(*obj), keep, 1e-4);
        // Adds 1 for each frame that finds the tween over. Ending in frame 10 gives 1, ending a
        // frame early gives 2 and not ending at all gives 0, so one check covers both sides.
        done += !h.isActive();
    }
    EXPECT_EQ(done, 1) << "ends exactly at 1 s";
    EXPECT_FLOAT_EQ(k.read(*obj), k.to);
}

Vec3 world(SceneObject& o) { return o.transform().position(); }
Vec3 local(SceneObject& o) { return o.transform().localPosition(); }
Vec3 scale(SceneObject& o) { return o.transform().localScale(); }

// The object starts at local (1, 2) under a parent at (100, 50) scaled 2: world (102, 54).
INSTANTIATE_TEST_SUITE_P(Table, TweenKind, ::testing::Values(
    KindCase{"world position", [](SceneObject& o) { return moveTo(o, {10, -4, 0}, 1); },
             [](SceneObject& o) { return world(o).x; }, 102, 10, [](SceneObject& o) { return world(o).z; }},
    KindCase{"world position y", [](SceneObject& o) { return moveTo(o, {10, -4, 0}, 1); },
             [](SceneObject& o) { return world(o).y; }, 54, -4, [](SceneObject& o) { return world(o).z; }},
    KindCase{"world y", [](SceneObject& o) { return moveYTo(o, 7, 1); },
             [](SceneObject& o) { return world(o).y; }, 54, 7, [](SceneObject& o) { return world(o).x; }},
    KindCase{"local x", [](SceneObject& o) { return moveLocalXTo(o, 5, 1); },
             [](SceneObject& o) { return local(o).x; }, 1, 5, [](SceneObject& o) { return local(o).y; }},
    KindCase{"local y", [](SceneObject& o) { return moveLocalYTo(o, -6, 1); },
             [](SceneObject& o) { return local(o).y; }, 2, -6, [](SceneObject& o) { return local(o).x; }},
    KindCase{"local position", [](SceneObject& o) { return moveLocalTo(o, {3, -1, 0}, 1); },
             [](SceneObject& o) { return local(o).y; }, 2, -1, [](SceneObject& o) { return world(o).z; }},
    KindCase{"uniform scale", [](SceneObject& o) { return scaleTo(o, 3, 1); },
             [](SceneObject& o) { return scale(o).y; }, 2, 3, [](SceneObject& o) { return world(o).x; }},
    KindCase{"y scale", [](SceneObject& o) { return scaleYTo(o, 0.5f, 1); },
             [](SceneObject& o) { return scale(o).y; }, 2, 0.5f, [](SceneObject& o) { return scale(o).x; }}),
    [](const auto& test) {
        // GoogleTest accepts only letters, digits and underscores in such names, and they must
        // differ within the suite. Hence world position becomes world_position, and a new row
        // needs its own text in what.
        std::string n = test.param.what;
        for (char& c : n) if (c == ' ') c = '_';
        return n;
    });

// delta is the signed turn in degrees that should be taken: from 350 to 10 it is +20 through zero,
// not -340, and a target of 90 + 720 is the same direction, so 0.
struct TurnCase { float from, to, delta; };

class TweenRotation : public TweenFixture, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TweenRotation, TurnsTheShortestWay) {
    const TurnCase& k = GetParam();
    SceneObject* o = rt.scenes().createObject("Wheel");
    o->transform().setRotation(k.from);
    rotateTo(*o, k.to, 1).setEase(Ease::Linear);
    float furthest = 0;
    for (int frame = 1; frame <= 10; ++frame) {
        rt.frame(0.1f);
        // Wrapping makes the check independent of how the angle is stored: coming from 350, both
        // 370 and 10 count as a turn of 20.
        float turned = wrapAngle(o->transform().rotation() - k.from);
        EXPECT_NEAR(turned, k.delta * frame / 10.f, 1e-3) << "at frame " << frame;
        furthest = std::max(furthest, std::abs(turned));
    }
    // The largest turn seen equals the whole delta, so the wheel neither swung past its target nor
    // went round the long way.
    EXPECT_NEAR(furthest, std::abs(k.delta), 1e-3);
    EXPECT_NEAR(wrapAngle(o->transform().rotation() - k.to), 0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Table, TweenRotation, ::testing::Values(
    TurnCase{350, 10, 20}, TurnCase{10, 350, -20}, TurnCase{0, 270, -90}, TurnCase{-170, 170, -20},
    TurnCase{90, 90 + 720, 0}));

TEST_F(TweenFixture, JumpRisesToItsHeightAtEachHopsMiddle) {
    SceneObject* o = rt.scenes().createObject("Frog");
    // One hop of height 1.5 over 1 s. The straight path rises as 2 * t, so at the middle the
    // height is 1 from the path plus 1.5 from the hop.
    jumpTo(*o, {4, 2, 0}, 1.5f, 1, 1).setEase(Ease::Linear);
    float peakAbovePath = 0;
    for (int frame = 1; frame <= 20; ++frame) {
        rt.frame(0.05f);
        float t = frame / 20.f;
        Vec3 p = o->transform().position();
        EXPECT_NEAR(p.x, 4 * t, 1e-4);
        // Only the part above the straight line is kept, since the path itself climbs and would
        // shift the highest point of p.y.
        peakAbovePath = std::max(peakAbovePath, p.y - 2 * t);
        if (frame == 10) {
            EXPECT_NEAR(p.y, 1 + 1.5f, 1e-4) << "the peak at the middle";
        }
    }
    EXPECT_NEAR(peakAbovePath, 1.5f, 1e-4);
    EXPECT_EQ(o->transform().position(), (Vec3{4, 2, 0}));

    SceneObject* twice = rt.scenes().createObject("Ball");
    // Two hops share the one second, so each lasts 0.5 s: peaks at 0.25 s and 0.75 s, and the
    // ground between them at 0.5 s.
    jumpTo(*twice, {4, 0, 0}, 1, 2, 1).setEase(Ease::Linear);
    frames(5, 0.05f);
    EXPECT_NEAR(twice->transform().position().y, 1, 1e-4) << "first hop's peak at 0.25 s";
    frames(5, 0.05f);
    EXPECT_NEAR(twice->transform().position().y, 0, 1e-4) << "down between the hops";
    frames(5, 0.05f);
    EXPECT_NEAR(twice->transform().position().y, 1, 1e-4);
}

struct Paint { Color color{1, 1, 1, 1}; };

TEST_F(TweenFixture, GenericColourAndAlphaThroughGetterAndSetter) {
    Paint paint;
    // Both lambdas refer to paint itself, so it has to outlive the tweens that call them. The same
    // pair serves the alpha tween further down.
    auto get = [&paint] { return paint.color; };
    auto set = [&paint](const Color& c) { paint.color = c; };
    tweenColor(*obj, get, set, Color{0, 0.5f, 1, 0}, 1).setEase(Ease::Linear);
    frames(5, 0.1f);
    EXPECT_NEAR(paint.color.r, 0.5f, 1e-4);
    EXPECT_NEAR(paint.color.g, 0.75f, 1e-4);
    EXPECT_NEAR(paint.color.b, 1, 1e-4);
    EXPECT_NEAR(paint.color.a, 0.5f, 1e-4);
    frames(5, 0.1f);
    EXPECT_EQ(paint.color, (Color{0, 0.5f, 1, 0}));

    // Starts at 0.5 on purpose: OutBack overshoots its target, so going from 0.5 to 1 would lead
    // above 1 without a clamp.
    Paint glow{{0.5f, 0.5f, 0.5f, 0.5f}};
    float highest = 0;
    tweenColor(*obj, [&] { return glow.color; }, [&](const Color& c) { glow.color = c; }, Color{1, 1, 1, 1}, 1)
        .setEase(Ease::OutBack);
    for (int i = 0; i < 10; ++i) {
        rt.frame(0.1f);
        highest = std::max(highest, glow.color.r);
    }
    EXPECT_FLOAT_EQ(highest, 1) << "overshoot is clamped to the colour range";

    paint.color = {1, 1, 1, 1};
    tweenAlpha(*obj, get, set, 0, 1).setEase(Ease::Linear);
    frames(2, 0.1f);
    // The setter takes a whole colour, so the tween has to fetch the current one through the
    // getter at each step. A colour remembered from the start would put red back to 1.
    paint.color.r = 0.25f;  // changed by someone else meanwhile
    frames(2, 0.1f);
    // Linear from 1 to 0 in 10 frames is 0.1 a frame, and 2 + 2 frames have run.
    EXPECT_NEAR(paint.color.a, 0.6f, 1e-4);
    EXPECT_EQ(paint.color.r, 0.25f) << "only alpha is written";
}

TEST(Ease, CurvesStartAtZeroEndAtOneAndOutQuadIsExact) {
    // Walks the enumerators as integers, which relies on their values having no gaps. A curve
    // added after OutBounce is not covered until this bound moves.
    for (int c = int(Ease::Linear); c <= int(Ease::OutBounce); ++c) {
        EXPECT_NEAR(ease(Ease(c), 0), 0, 1e-6) << c;
        EXPECT_NEAR(ease(Ease(c), 1), 1, 1e-6) << c;
    }
    // Worked by hand: 1 - 0.75 * 0.75 = 0.4375 for OutQuad, and 2 * 0.25 * 0.25 = 0.125 with its
    // mirror 1 - 0.125 = 0.875 for InOutQuad.
    EXPECT_FLOAT_EQ(ease(Ease::OutQuad, 0.25f), 0.4375f);
    EXPECT_FLOAT_EQ(ease(Ease::InOutQuad, 0.25f), 0.125f);
    EXPECT_FLOAT_EQ(ease(Ease::InOutQuad, 0.75f), 0.875f);
    EXPECT_GT(ease(Ease::OutBack, 0.7f), 1) << "overshoots";
}

} // namespace

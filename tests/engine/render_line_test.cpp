// Line renderers draw a strip between their points, widths and colours along the line.
#include "engine/render/line_renderer.h"
#include "render_fixture.h"

using namespace stage;
using render_test::rgb;

namespace {

TEST(RenderLine, DrawsBetweenItsPoints) {
    render_test::Stage s;
    auto* o = s.rt.scenes().createObject("Thread");
    auto* line = o->addComponent<LineRenderer>();
    line->setPositionCount(3);
    line->setPosition(0, {-3, -2, 0});
    line->setPosition(1, {2, -2, 0});
    line->setPosition(2, {2, 3, 0});
    line->startWidth = line->endWidth = 0.4f;
    line->startColor = line->endColor = {1, 1, 0, 1};
    Image img = s.capture();
    const auto yellow = rgb(255, 255, 0), black = rgb(0, 0, 0);
    EXPECT_EQ(s.at(img, {0, -2}), yellow);        // on the first segment
    EXPECT_EQ(s.at(img, {0, -1.85f}), yellow);    // within half the width
    EXPECT_EQ(s.at(img, {0, -1.7f}), black);      // beyond it
    EXPECT_EQ(s.at(img, {2, 0.5f}), yellow);      // on the second segment
    EXPECT_EQ(s.at(img, {2.15f, -2.15f}), yellow);  // the mitred corner is filled
    EXPECT_EQ(s.at(img, {0, 0}), black);          // between the segments: nothing
    EXPECT_EQ(s.at(img, {-3.3f, -2}), black);     // past the first point
    EXPECT_EQ(s.at(img, {2, 3.3f}), black);       // past the last point

    // Local space: the points move with the object.
    line->useWorldSpace = false;
    o->transform().setPosition({1, 1, 0});
    img = s.capture();
    EXPECT_EQ(s.at(img, {1, -1}), yellow);
    EXPECT_EQ(s.at(img, {0, -2}), black);
}

TEST(RenderLine, WidthAndColourGoFromStartToEnd) {
    render_test::Stage s;
    auto* line = s.rt.scenes().createObject("Ramp")->addComponent<LineRenderer>();
    line->positions = {{-4, 0, 0}, {4, 0, 0}};
    line->startWidth = 0.1f;
    line->endWidth = 1.0f;
    line->startColor = {1, 0, 0, 1};
    line->endColor = {0, 0, 1, 1};
    Image img = s.capture();
    // Near the start: thin and red; near the end: wide and blue.
    Image::Pixel start = s.at(img, {-3.8f, 0}), end = s.at(img, {3.8f, 0});
    EXPECT_GT(start.r, 230);
    EXPECT_LT(start.b, 25);
    EXPECT_GT(end.b, 230);
    EXPECT_LT(end.r, 25);
    EXPECT_EQ(s.at(img, {-3.8f, 0.2f}), rgb(0, 0, 0));
    EXPECT_GT(s.at(img, {3.8f, 0.4f}).b, 200);
    // Halfway: an even mix, about 0.55 wide.
    Image::Pixel mid = s.at(img, {0, 0});
    EXPECT_NEAR(mid.r, 128, 8);
    EXPECT_NEAR(mid.b, 128, 8);
    EXPECT_GT(s.at(img, {0, 0.25f}).a, 0);
    EXPECT_EQ(s.at(img, {0, 0.32f}), rgb(0, 0, 0));
    // Fewer than two points (or all in one place) draw nothing.
    line->positions = {{0, 0, 0}, {0, 0, 0}};
    EXPECT_EQ(s.at(s.capture(), {0, 0}), rgb(0, 0, 0));
}

} // namespace

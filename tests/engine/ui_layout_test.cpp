#include <gtest/gtest.h>

#include "engine/ui/layout.h"
#include "tests/engine/ui_fixture.h"

using namespace stage;
using ui_test::UiScene;

namespace {

TEST(UiLayout, ScaleFollowsWidthHeightOrABlend) {
    struct Case { Vec2 screen; float match; float scale; };
    const Case cases[] = {
        {{1920, 1080}, 0.5f, 1.f},
        {{960, 540}, 0.5f, 0.5f},
        {{2400, 1080}, 0.f, 1.25f},   // 20:9 phone, following the width
        {{2400, 1080}, 1.f, 1.f},     // following the height
        {{3840, 540}, 0.5f, 1.f},     // twice as wide, half as high: the blend is 1
        {{2048, 1536}, 1.f, 1536.f / 1080.f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(canvasScaleFactor(c.screen, {1920, 1080}, c.match), c.scale, 1e-4f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

TEST(UiLayout, CornerAnchoredElementsKeepTheirCornerOnEveryAspectRatio) {
    // A 150-unit button 40 units from the top-right corner, and a bar stretched across the
    // bottom with 20 units each side.
    const Vec2 screens[] = {{1920, 1080}, {2400, 1080}, {1440, 1080}, {2048, 1536}, {1280, 720}};
    for (Vec2 screen : screens) {
        UiScene s;
        s.screen = screen;
        auto* corner = s.element("Settings", {1, 1}, {1, 1}, {-40, -40}, {150, 150});
        auto* bar = s.element("Bar", {0, 0}, {0.5f, 0}, {0, 20}, {-40, 100});
        bar->getComponent<UiRect>()->anchorMax = {1, 0};
        s.es.layout();
        const float k = s.canvas->getComponent<Canvas>()->scaleFactor();
        const ScreenRect c = corner->getComponent<UiRect>()->screenRect();
        const std::string where = std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
        EXPECT_NEAR(screen.x - (c.x + c.w), 40 * k, 0.01) << where << ": right margin";
        EXPECT_NEAR(c.y, 40 * k, 0.01) << where << ": top margin";
        EXPECT_NEAR(c.w, 150 * k, 0.01) << where;
        EXPECT_NEAR(c.h, 150 * k, 0.01) << where;
        const ScreenRect b = bar->getComponent<UiRect>()->screenRect();
        EXPECT_NEAR(b.x, 20 * k, 0.01) << where;
        EXPECT_NEAR(b.w, screen.x - 40 * k, 0.01) << where << ": the bar stretches with the screen";
        EXPECT_NEAR(b.y + b.h, screen.y - 20 * k, 0.01) << where << ": bottom margin";
    }
}

TEST(UiLayout, ChildrenFollowTheirParentAndItsScale) {
    UiScene s;
    // A 400 x 200 panel centred on the screen, scaled 0.5 about its centre; a 100 x 50 badge
    // in its top-left corner.
    auto* panel = s.element("Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    panel->transform().setLocalScale({0.5f, 0.5f, 1});
    auto* badge = s.element("Badge", {0, 1}, {0, 1}, {0, 0}, {100, 50}, panel);
    s.es.layout();
    const ScreenRect p = panel->getComponent<UiRect>()->screenRect();
    EXPECT_EQ(p, (ScreenRect{860, 490, 200, 100}));
    const ScreenRect b = badge->getComponent<UiRect>()->screenRect();
    EXPECT_EQ(b, (ScreenRect{860, 490, 50, 25}));

    // The anchored position is the local position: moving it (as a tween does) moves the panel.
    panel->transform().setLocalPosition({100, -50, 0});
    s.es.layout();
    EXPECT_EQ(panel->getComponent<UiRect>()->screenRect(), (ScreenRect{960, 540, 200, 100}));
}

} // namespace

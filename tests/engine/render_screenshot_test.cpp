// The headless backend: screenshots, output sizes of phone and tablet screens, the
// overlay and the screen passes.
#include "engine/render/screen_overlay.h"
#include "render_fixture.h"

using namespace stage;
using render_test::rgb;

namespace {

TEST(RenderScreenshot, WritesAPngOfTheLastFrame) {
    render_test::Stage s(2400, 1080);
    EXPECT_TRUE(s.renderer->backend().headless());
    EXPECT_EQ(s.renderer->backend().rendererName(), "software");
    EXPECT_EQ(s.renderer->screenSize(), Vec2(2400, 1080));
    s.camera->backgroundColor = {0, 0.5f, 0, 1};
    s.square("Marker", {2, 1}, {1, 0, 1, 1});
    s.rt.frame(0.02f);
    std::filesystem::path file = s.art.path() / "shot.png";
    std::string err;
    ASSERT_TRUE(s.renderer->screenshot(file, err)) << err;
    ASSERT_TRUE(std::filesystem::exists(file));
    Image img;
    ASSERT_TRUE(loadPng(file, img, err)) << err;
    EXPECT_EQ(img.width, 2400);
    EXPECT_EQ(img.height, 1080);
    Vec2 p = s.camera->worldToScreenPoint({2, 1, 0});  // (1400, 440)
    EXPECT_EQ(img.at(int(p.x), int(p.y)), rgb(255, 0, 255));
    EXPECT_EQ(img.at(10, 10), rgb(0, 128, 0));
    // A file that cannot be written is an error naming it.
    EXPECT_FALSE(s.renderer->screenshot(s.art.path() / "no such dir" / "x.png", err));
    EXPECT_NE(err.find("no such dir"), std::string::npos) << err;
}

TEST(RenderScreenshot, OverlayCoversWorldAndCanvasesButNotAdsOrDebug) {
    render_test::Stage s(2048, 1536);
    s.square("World", {0, 0}, {1, 0, 0, 1});
    int canvasDraws = 0;
    s.renderer->addScreenCallback(ScreenPass::Canvas, 0, [&canvasDraws](RenderContext& ctx) {
        ctx.fillRectScreen({0, 0, 100, 100}, {0, 1, 0, 1});
        ++canvasDraws;
    });
    s.renderer->addScreenCallback(ScreenPass::Ads, 0, [](RenderContext& ctx) {
        ctx.fillRectScreen({200, 0, 100, 100}, {0, 0, 1, 1});
    });
    auto* overlay = s.rt.scenes().createObject("Fader")->addComponent<ScreenOverlay>();
    overlay->color = {1, 1, 1, 1};
    overlay->opacity = 0.5f;
    Image img = s.capture();
    // Half of 255 is 127 or 128, as the software renderer rounds the blend of a large cover.
    auto half = [](std::uint8_t v) { return v == 127 || v == 128; };
    auto red = img.at(1024, 768);  // red world, half white in front
    EXPECT_TRUE(red.r == 255 && half(red.g) && half(red.b)) << int(red.r) << " " << int(red.g) << " " << int(red.b);
    auto green = img.at(50, 50);  // the canvas is under the overlay too
    EXPECT_TRUE(half(green.r) && green.g == 255 && half(green.b)) << int(green.r) << " " << int(green.g) << " " << int(green.b);
    EXPECT_EQ(img.at(250, 50), rgb(0, 0, 255));  // the ads view is above it
    auto black = img.at(1500, 100);  // the black background, half white
    EXPECT_TRUE(half(black.r) && half(black.g) && half(black.b)) << int(black.r);
    overlay->opacity = 0;
    img = s.capture();
    EXPECT_EQ(img.at(1024, 768), rgb(255, 0, 0));
    overlay->opacity = 1;
    canvasDraws = 0;
    img = s.capture();
    EXPECT_EQ(img.at(1024, 768), rgb(255, 255, 255));
    EXPECT_EQ(img.at(250, 50), rgb(0, 0, 255));
    // Wholly hidden, the world and the canvases are not painted (the cover and the ads view
    // are the only draws), but the world's order is kept for the dump.
    s.rt.frame(0.02f);
    EXPECT_EQ(canvasDraws, 0);
    EXPECT_EQ(s.renderer->lastFrame().drawCalls, 2);
    ASSERT_EQ(s.renderer->drawnLastFrame().size(), 1u);
    EXPECT_EQ(s.renderer->drawnLastFrame()[0]->drawOwner().object().name, "World");
    // A picture may have see-through pixels: under it everything is painted.
    overlay->texture = s.sprite("white.svg");
    s.rt.frame(0.02f);
    EXPECT_EQ(canvasDraws, 1);
    EXPECT_EQ(s.renderer->lastFrame().drawCalls, 4);
}

TEST(RenderScreenshot, ScreenDrawersByPassThenOrderThenRegistration) {
    render_test::Stage s;
    std::vector<std::string> calls;
    auto add = [&](ScreenPass pass, int order, std::string name) {
        return s.renderer->addScreenCallback(pass, order, [&calls, name](RenderContext&) { calls.push_back(name); });
    };
    add(ScreenPass::Debug, -5, "debug");
    add(ScreenPass::Ads, 0, "ads");
    add(ScreenPass::Canvas, 10, "canvas 10");
    auto t = add(ScreenPass::Canvas, 0, "canvas 0 first");
    add(ScreenPass::Canvas, 0, "canvas 0 second");
    s.rt.frame(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"canvas 0 first", "canvas 0 second", "canvas 10", "ads", "debug"}));
    calls.clear();
    s.renderer->removeScreenCallback(t);
    s.rt.frame(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"canvas 0 second", "canvas 10", "ads", "debug"}));
}

} // namespace

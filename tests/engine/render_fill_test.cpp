// Large translucent fills on the software renderer are copies from colour strips kept between
// frames: the picture must be the blend of each fill, whatever strip it was copied from.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/draw_recording.h"
#include "tests/engine/render_fixture.h"

using namespace stage;

namespace {

// What a fill of `over` at alpha `a` (0..255) gives over `under`, to within the renderer's
// rounding.
void expectBlend(const Image::Pixel& p, const Image::Pixel& under, const SDL_Color& over, int a, const char* what) {
    auto blend = [a](int src, int dst) { return (src * a + dst * (255 - a)) / 255; };
    EXPECT_LE(std::abs(p.r - blend(over.r, under.r)), 1) << what << ": red " << int(p.r);
    EXPECT_LE(std::abs(p.g - blend(over.g, under.g)), 1) << what << ": green " << int(p.g);
    EXPECT_LE(std::abs(p.b - blend(over.b, under.b)), 1) << what << ": blue " << int(p.b);
}

TEST(RenderFill, ColoursOfRecentFramesAreNotPaintedAgain) {
    render_test::Stage s(400, 300);
    // A dimming layer and a fader: two colours over the whole screen, every frame.
    s.renderer->addScreenCallback(ScreenPass::Canvas, 0, [](RenderContext& ctx) {
        ctx.fillRectScreen({0, 0, 400, 300}, {0.4f, 0.2f, 1, 0.6f});
        ctx.fillRectScreen({0, 0, 400, 300}, {1, 1, 1, 0.5f});
    });
    s.rt.frame(0.02f);
    const std::uint64_t painted = s.renderer->context().fillStripsPainted();
    EXPECT_EQ(painted, 2u);

    std::vector<RecordedDraw> calls;
    s.renderer->context().recordTo(&calls);
    const Image img = s.capture();
    s.renderer->context().recordTo(nullptr);
    s.rt.frame(0.02f);
    EXPECT_EQ(s.renderer->context().fillStripsPainted(), painted) << "the same two colours again";

    // Black, then the first fill, then the second.
    const Image::Pixel black = render_test::rgb(0, 0, 0);
    Image::Pixel dimmed{};
    dimmed.r = static_cast<std::uint8_t>(102 * 153 / 255);
    dimmed.g = static_cast<std::uint8_t>(51 * 153 / 255);
    dimmed.b = static_cast<std::uint8_t>(255 * 153 / 255);
    expectBlend(img.at(0, 0), dimmed, {255, 255, 255, 255}, 128, "top-left");
    expectBlend(img.at(399, 299), dimmed, {255, 255, 255, 255}, 128, "bottom-right");
    expectBlend(dimmed, black, {102, 51, 255, 255}, 153, "the dimmed colour itself");

    // The bare-SDL floor replays these calls: every band of both fills is in the recording.
    long copiedPixels = 0;
    for (const RecordedDraw& d : calls)
        if (d.kind == RecordedDraw::Kind::Copy && d.blend == SDL_BLENDMODE_BLEND)
            copiedPixels += static_cast<long>(d.target.w * d.target.h);
    EXPECT_EQ(copiedPixels, 2L * 400 * 300);
}

TEST(RenderFill, MoreColoursInAFrameThanStripsKeepEachFillsColour) {
    render_test::Stage s(400, 320);
    // Six fills, each a quarter of the screen high, each starting 40 rows below the one
    // before: rows 0-39 show only the first fill, rows 240-279 only the last. With more
    // colours than strips kept, the first fill's strip is painted over for a later one.
    const SDL_Color colours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                                 {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
    s.renderer->addScreenCallback(ScreenPass::Canvas, 0, [&colours](RenderContext& ctx) {
        for (int i = 0; i < 6; ++i) {
            const SDL_Color& c = colours[i];
            ctx.fillRectScreen({0, i * 40.f, 400, 80}, {c.r / 255.f, c.g / 255.f, c.b / 255.f, 0.6f});
        }
    });
    for (int frame = 0; frame < 2; ++frame) {
        const Image img = s.capture();
        expectBlend(img.at(200, 20), render_test::rgb(0, 0, 0), colours[0], 153, "first fill");
        expectBlend(img.at(200, 260), render_test::rgb(0, 0, 0), colours[5], 153, "last fill");
    }
}

} // namespace

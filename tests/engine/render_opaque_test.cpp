// Opaque textures, and the opaque parts of others, are copied without blending and a screen
// they cover is not cleared; the picture must stay what blending and clearing would give.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "engine/render/draw_recording.h"
#include "tests/engine/render_fixture.h"

using namespace render_test;
using stage::Vec2;

namespace {

std::uint32_t formatOf(SDL_Texture* texture) {
    std::uint32_t format = 0;
    SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr);
    return format;
}

// Asks the cache for each texture at scale 1 and checks the opaque flag and the pixel format
// separately, because they can differ: the second Stage below expects a texture known as opaque
// that still has an alpha channel.
TEST(RenderOpaque, TexturesAreFoundOpaqueWhenRasterised) {
    struct Case {
        const char* what;
        std::string svg;
        bool opaque;
    };
    const Case cases[] = {
        {"solid square", ArtDir::solid(40, 40, "#ff0000"), true},
        {"a round shape leaves see-through corners",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\" viewBox=\"0 0 40 40\">"
         "<circle cx=\"20\" cy=\"20\" r=\"20\" fill=\"#ff0000\"/></svg>",
         false},
        {"half-transparent fill",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\" viewBox=\"0 0 40 40\">"
         "<rect width=\"40\" height=\"40\" fill=\"#ff0000\" fill-opacity=\"0.5\"/></svg>",
         false},
    };
    Stage s(64, 64);
    int i = 0;
    for (const auto& c : cases) {
        // A name of its own for each case keeps a sprite already loaded for an earlier case from
        // being handed out again.
        const std::string file = "case" + std::to_string(i++) + ".svg";
        s.art.write(file, c.svg);
        const auto* t = s.renderer->textures().get(*s.sprite(file), 1);
        ASSERT_NE(t, nullptr) << c.what;
        EXPECT_EQ(t->opaque, c.opaque) << c.what;
        // Opaque art is kept without an alpha channel (a straight copy on the software
        // renderer); the rest keeps its alpha.
        EXPECT_EQ(SDL_ISPIXELFORMAT_ALPHA(formatOf(t->texture)), !c.opaque) << c.what;
    }
    // Switched off, opaque art keeps its alpha channel and is still known to be opaque.
    {
        Stage plain(64, 64);
        // Set on a fresh Stage before the texture is first asked for, so the setting is in force
        // when solid.svg is rasterised.
        plain.renderer->textures().setOpaqueArtWithoutAlpha(false);
        plain.art.write("solid.svg", ArtDir::solid(40, 40, "#ff0000"));
        const auto* t = plain.renderer->textures().get(*plain.sprite("solid.svg"), 1);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->opaque);
        EXPECT_TRUE(SDL_ISPIXELFORMAT_ALPHA(formatOf(t->texture)));
    }

    // Surfaces as PNG files decode: no alpha at all, an alpha channel, a colour key.
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 24, SDL_PIXELFORMAT_RGB24);
    SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(rgba, nullptr, SDL_MapRGBA(rgba->format, 9, 9, 9, 255));
    EXPECT_TRUE(stage::TextureCache::wholeOpaque(rgb));
    EXPECT_TRUE(stage::TextureCache::wholeOpaque(rgba));
    // The last of the 16 pixels, at alpha 254: a scan that stops early or allows a small tolerance
    // would miss it.
    SDL_Rect one{3, 3, 1, 1};
    SDL_FillRect(rgba, &one, SDL_MapRGBA(rgba->format, 9, 9, 9, 254));
    EXPECT_FALSE(stage::TextureCache::wholeOpaque(rgba)) << "one pixel short of opaque";
    SDL_SetColorKey(rgb, SDL_TRUE, 0);
    EXPECT_FALSE(stage::TextureCache::wholeOpaque(rgb)) << "colour-keyed";
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(rgba);
}

// An opaque red square over a blue one, drawn the ways that must still blend or keep their
// outline: at half alpha, turned, mirrored. The pixel at `probe` (world units) is checked.
TEST(RenderOpaque, CopiesWithoutBlendingLookAsBlendedOnes) {
    struct Case {
        const char* what;
        float alpha;
        float rotation;
        Vec2 scale;
        Vec2 probe;
        stage::Image::Pixel expected;
    };
    // With 100 pixels per unit the red square spans -0.5 to 0.5. The turned probe (0.45, 0.45) is
    // inside the unturned outline, but 0.64 from the centre along a line where the turned square
    // ends at 0.5, so blue must show; a plain copy of the bounding box would paint over it. Half
    // alpha gives about 255 * 128 / 255 = 128 red and leaves 127 blue.
    const Case cases[] = {
        {"plain copy", 1, 0, {1, 1}, {0, 0}, rgb(255, 0, 0)},
        {"half alpha blends with what is under it", 0.5f, 0, {1, 1}, {0, 0}, rgb(128, 0, 127)},
        {"turned: its corners stay see-through", 1, 45, {1, 1}, {0.45f, 0.45f}, rgb(0, 0, 255)},
        {"turned: its middle is red", 1, 45, {1, 1}, {0.3f, 0}, rgb(255, 0, 0)},
        {"mirrored", 1, 0, {1, -1}, {0.3f, -0.3f}, rgb(255, 0, 0)},
    };
    for (const auto& c : cases) {
        Stage s(200, 200, 1);
        s.art.write("red.svg", ArtDir::solid(100, 100, "#ff0000"));
        s.art.write("blue.svg", ArtDir::solid(300, 300, "#0000ff"));
        auto* under = s.rt.scenes().createObject("Blue")->addComponent<stage::SpriteRenderer>();
        under->sprite = s.sprite("blue.svg");
        auto* red = s.rt.scenes().createObject("Red")->addComponent<stage::SpriteRenderer>();
        red->sprite = s.sprite("red.svg");
        // Puts red in front. Blue spans 3 x 3 units, more than the 2 x 2 view, so wherever red
        // lets something through, blue is under it.
        red->sortingOrder = 1;
        red->color = {1, 1, 1, c.alpha};
        red->transform().setLocalRotation(c.rotation);
        red->transform().setLocalScale({c.scale.x, c.scale.y, 1});
        s.rt.frame(0.02f);
        const stage::Image img = s.capture();
        const auto p = s.at(img, c.probe);
        EXPECT_NEAR(p.r, c.expected.r, 2) << c.what;
        EXPECT_NEAR(p.g, c.expected.g, 2) << c.what;
        EXPECT_NEAR(p.b, c.expected.b, 2) << c.what;
    }
}

// The clear is left out only under an opaque, untinted, unturned sprite over the whole
// screen: where the screen shows anything else, last frame's pixels must not stay.
TEST(RenderOpaque, ClearLeftOutOnlyUnderACoveringOpaqueSprite) {
    struct Case {
        const char* what;
        const char* file;
        Vec2 at;
        float alpha;
        float rotation;
        bool cleared;
    };
    // The wall is 2.4 x 1.4 units over a 2 x 1 view. Moved by 1.5 its left edge is at 0.3, which
    // bares the screen from -1 to 0.3, 130 pixels. Turned by 3 degrees it still reaches past each
    // screen corner, and the clear is expected all the same: a rotation by itself rules the
    // shortcut out.
    const Case cases[] = {
        {"covers the screen", "wall.svg", {0, 0}, 1, 0, false},
        {"moved: a strip of screen uncovered", "wall.svg", {1.5f, 0}, 1, 0, true},
        {"tinted see-through", "wall.svg", {0, 0}, 0.9f, 0, true},
        {"turned", "wall.svg", {0, 0}, 1, 3, true},
        {"has see-through pixels", "window.svg", {0, 0}, 1, 0, true},
    };
    for (const auto& c : cases) {
        Stage s(200, 100, 0.5f);  // the view is 2 x 1 world units
        s.camera->backgroundColor = {0, 1, 0, 1};
        s.art.write("wall.svg", ArtDir::solid(240, 140, "#ff0000"));
        // The even-odd rule turns the inner square into a 20 pixel hole around the picture's
        // centre, which falls on screen pixel (100, 50).
        s.art.write("window.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"240\" height=\"140\" "
                                  "viewBox=\"0 0 240 140\"><path fill=\"#ff0000\" fill-rule=\"evenodd\" "
                                  "d=\"M0 0 H240 V140 H0 Z M110 60 H130 V80 H110 Z\"/></svg>");
        auto* wall = s.rt.scenes().createObject("Wall")->addComponent<stage::SpriteRenderer>();
        wall->sprite = s.sprite(c.file);
        // Puts the wall's red into the frame before, so a clear wrongly left out shows as red
        // where the green background belongs.
        s.rt.frame(0.02f);  // the whole screen red, not cleared
        wall->transform().setPosition(c.at);
        wall->transform().setLocalRotation(c.rotation);
        wall->color = {1, 1, 1, c.alpha};

        std::vector<stage::RecordedDraw> calls;
        // The context fills this vector through the pointer during capture(), so recording is
        // ended before the vector goes out of scope.
        s.renderer->context().recordTo(&calls);
        const stage::Image img = s.capture();
        s.renderer->context().recordTo(nullptr);
        const bool cleared = !calls.empty() && calls.front().kind == stage::RecordedDraw::Kind::Clear;
        EXPECT_EQ(cleared, c.cleared) << c.what;
        if (c.file == std::string("window.svg")) {
            EXPECT_EQ(img.at(100, 50), rgb(0, 255, 0)) << c.what << ": the hole shows the background colour";
        }
        if (c.at.x > 0) {
            EXPECT_EQ(img.at(2, 50), rgb(0, 255, 0)) << c.what << ": the uncovered strip shows the background colour";
        }
        if (!c.cleared) {
            EXPECT_EQ(img.at(0, 0), rgb(255, 0, 0)) << c.what;
            EXPECT_EQ(img.at(199, 99), rgb(255, 0, 0)) << c.what;
        }
    }
}

} // namespace

namespace {

// A 32-bit picture, see-through (alpha 128) but for the opaque rectangles filled in.
struct Picture {
    SDL_Surface* surface;
    Picture(int width, int height, const std::vector<SDL_Rect>& opaque) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        // SDL_FillRect stores the colour as it is, without blending, so the alphas are exactly 128
        // here and 255 in the rectangles filled next.
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 0, 0, 128));
        for (const SDL_Rect& r : opaque) SDL_FillRect(surface, &r, SDL_MapRGBA(surface->format, 200, 0, 0, 255));
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture() { SDL_FreeSurface(surface); }
    // True for an empty rectangle, since the loops find no pixel to test; the cases where nothing
    // is found pass here and are held by their area alone.
    bool allOpaque(const SDL_Rect& r) const {
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                // Pitch is in bytes and may exceed four times the width, so the row is found in
                // bytes before it is read as pixels. In ARGB8888 the top 8 bits of a pixel are its
                // alpha.
                const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
                if ((reinterpret_cast<const Uint32*>(row)[x] >> 24) != 255) return false;
            }
        return true;
    }
};

TEST(RenderOpaque, OpaqueAreaIsAllOpaqueAndLarge) {
    struct Case {
        const char* what;
        int width, height;
        std::vector<SDL_Rect> opaque;
        long area;  // of the rectangle found; 0: none
    };
    // In the second picture the column runs on through the top, so it is 80 x 200 = 16000 pixels
    // against 4000 for the top. That is 40% of the picture, and so is either side column of the
    // last one, at 4000 of 10000, yet no rectangle is expected there: the share of the picture
    // does not decide by itself.
    const std::vector<Case> cases = {
        {"a soft outline around an opaque inside", 100, 100, {{10, 10, 80, 80}}, 80 * 80},
        {"a wide top over a narrow column: the column is larger", 200, 200, {{0, 0, 200, 20}, {60, 20, 80, 180}}, 80 * 200},
        {"an opaque part too small to copy on its own", 100, 100, {{30, 30, 40, 40}}, 0},
        {"nothing opaque", 100, 100, {}, 0},
        {"the middle column see-through", 100, 100, {{0, 0, 40, 100}, {60, 0, 40, 100}}, 0},
    };
    for (const auto& c : cases) {
        Picture picture(c.width, c.height, c.opaque);
        const SDL_Rect found = stage::TextureCache::opaqueInterior(picture.surface->pixels, picture.surface->pitch, c.width,
                                                                   c.height, picture.surface->format->Amask);
        // Both checks are needed: the area alone would pass a rectangle of the right size in the
        // wrong place, and allOpaque() alone would pass an empty one.
        EXPECT_EQ(static_cast<long>(found.w) * found.h, c.area) << c.what;
        EXPECT_TRUE(picture.allOpaque(found)) << c.what << ": " << found.x << "," << found.y << " " << found.w << "x" << found.h;
    }
}

// A sprite with a see-through rim (half-transparent red) around an opaque red middle, over
// blue: the middle may be copied without blending, the rim must still blend, and where a
// copy is tinted or scaled the texture is one blended copy.
TEST(RenderOpaque, OpaqueMiddleOfASoftSpriteIsCopiedWithoutBlending) {
    struct Case {
        const char* what;
        float alpha;
        float scale;
        bool plainMiddle;
    };
    const Case cases[] = {
        {"unscaled at full alpha", 1, 1, true},
        {"half alpha", 0.5f, 1, false},
        {"scaled", 1, 1.5f, false},
    };
    for (const auto& c : cases) {
        Stage s(200, 200, 1);  // 100 pixels per world unit
        s.art.write("blue.svg", ArtDir::solid(300, 300, "#0000ff"));
        s.art.write("soft.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" viewBox=\"0 0 100 100\">"
                                "<rect width=\"100\" height=\"100\" fill=\"#ff0000\" fill-opacity=\"0.5\"/>"
                                "<rect x=\"10\" y=\"10\" width=\"80\" height=\"80\" fill=\"#ff0000\"/></svg>");
        s.rt.scenes().createObject("Blue")->addComponent<stage::SpriteRenderer>()->sprite = s.sprite("blue.svg");
        auto* soft = s.rt.scenes().createObject("Soft")->addComponent<stage::SpriteRenderer>();
        soft->sprite = s.sprite("soft.svg");
        soft->sortingOrder = 1;
        soft->color = {1, 1, 1, c.alpha};
        soft->transform().setLocalScale({c.scale, c.scale, 1});
        s.rt.frame(0.02f);

        std::vector<stage::RecordedDraw> calls;
        s.renderer->context().recordTo(&calls);
        const stage::Image img = s.capture();
        s.renderer->context().recordTo(nullptr);
        // Asked for at the scale that was drawn, so that this is the texture in the recorded
        // calls; with another one nothing below would match and drawn would stay 0.
        const auto* texture = s.renderer->textures().get(*soft->sprite, c.scale);
        ASSERT_NE(texture, nullptr) << c.what;
        int plain = 0;
        double drawn = 0;
        for (const auto& d : calls) {
            if (d.texture != texture->texture) continue;
            drawn += static_cast<double>(d.target.w) * d.target.h;
            if (d.blend == SDL_BLENDMODE_NONE) {
                ++plain;
                EXPECT_EQ(d.source.w * d.source.h, 80 * 80) << c.what;
            }
        }
        EXPECT_EQ(plain, c.plainMiddle ? 1 : 0) << c.what;
        // Unscaled at full alpha, the plain 80 x 80 middle and 3600 pixels of blended rim make
        // 10000; a gap or an overlap between the copies would show in the sum.
        EXPECT_NEAR(drawn, 100 * c.scale * 100 * c.scale, 1) << c.what << ": the whole sprite, once";
        // The sprite covers pixels 50 to 149 both ways here and its opaque part 60 to 139, so
        // (100, 100) is middle, (55, 100) rim and (20, 20) bare blue.
        if (c.alpha == 1 && c.scale == 1) {
            EXPECT_EQ(img.at(100, 100), rgb(255, 0, 0)) << c.what << ": the middle";
            const auto rim = img.at(55, 100);
            EXPECT_NEAR(rim.r, 128, 2) << c.what << ": the rim blends";
            EXPECT_NEAR(rim.b, 127, 2) << c.what << ": the rim blends";
            EXPECT_EQ(img.at(20, 20), rgb(0, 0, 255)) << c.what;
        }
    }
}

// A nine-slice panel with see-through corners: its middle, all opaque, is stretched without
// blending.
TEST(RenderOpaque, OpaqueMiddleOfANineSliceIsStretchedWithoutBlending) {
    Stage s(400, 400, 2);  // 100 pixels per world unit
    s.art.write("soft_panel.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"200\" viewBox=\"0 0 200 200\">"
                                  "<rect width=\"200\" height=\"200\" fill=\"#00ff00\" fill-opacity=\"0.5\"/>"
                                  "<rect x=\"40\" y=\"40\" width=\"120\" height=\"120\" fill=\"#00ff00\"/></svg>");
    s.art.write("soft_panel.svg.sprite.json", R"({"border": [40, 40, 40, 40]})");
    auto* panel = s.rt.scenes().createObject("Panel")->addComponent<stage::SpriteRenderer>();
    panel->sprite = s.sprite("soft_panel.svg");
    panel->drawMode = stage::SpriteDrawMode::Sliced;
    // The panel is 300 pixels across; less two borders of 40, the middle is stretched from 120 to
    // 220, which is why more than 200 is expected below.
    panel->size = {3, 3};
    s.rt.frame(0.02f);
    std::vector<stage::RecordedDraw> calls;
    s.renderer->context().recordTo(&calls);
    const stage::Image img = s.capture();
    s.renderer->context().recordTo(nullptr);
    int plain = 0;
    // Calls without a texture, such as a clear, are passed over. The borders hold half-transparent
    // pixels and have to blend, which leaves the middle as the one plain copy.
    for (const auto& d : calls)
        if (d.texture && d.blend == SDL_BLENDMODE_NONE) {
            ++plain;
            EXPECT_EQ(d.source.w, 120);
            EXPECT_GT(d.target.w, 200.f) << "stretched";
        }
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(img.at(200, 200), rgb(0, 255, 0));
    // The panel starts at pixel 50 and its border is 40 wide, so 55 lies in the left border.
    const auto rim = img.at(55, 200);  // black under half green
    EXPECT_NEAR(rim.g, 128, 2);
}

} // namespace

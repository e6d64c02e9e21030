// Sprites: natural sizes read without a renderer, sidecars, world bounds, nine-slice
// drawing, and rasterising once per size bucket.
#include <cmath>

#include "engine/content/scene_loader.h"
#include "engine/render/image_size.h"
#include "engine/render/texture_cache.h"
#include "render_fixture.h"

using namespace stage;
using render_test::rgb;

namespace {

TEST(RenderSprite, ReadsTheNaturalSizeOfSvgAndPng) {
    struct Case {
        const char* svg;
        float w, h;  // 0: an error is expected
    } cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="270" height="80" viewBox="0 0 270 80">)", 270, 80},
        {R"(<?xml version="1.0"?><svg viewBox="0 0 400 100">)", 400, 100},
        {R"(<svg width="100%" height="100%" viewBox="0,0,30,60">)", 30, 60},
        {R"(<svg width="50px" viewBox="0 0 100 200">)", 50, 100},
        {R"(<svg width='1in' height='2.54cm'>)", 96, 96},
        {R"(<svg width="100%">)", 0, 0},
        {R"(<svgx width="10" height="10">)", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.svg);
        std::string err;
        auto size = readSvgSize(c.svg, err);
        if (c.w == 0) {
            EXPECT_FALSE(size);
            EXPECT_FALSE(err.empty());
            continue;
        }
        ASSERT_TRUE(size) << err;
        EXPECT_NEAR(size->x, c.w, 1e-3f);
        EXPECT_NEAR(size->y, c.h, 1e-3f);
    }

    // A PNG's size comes from its header; a loaded sprite knows its size in world units.
    render_test::Stage s;
    Image img;
    img.width = 30;
    img.height = 20;
    img.rgba.assign(30 * 20 * 4, 255);
    std::string err;
    ASSERT_TRUE(savePng(img, s.art.path() / "small.png", err)) << err;
    auto png = s.sprite("small.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->format, ImageFormat::Png);
    EXPECT_EQ(png->size(), Vec2(0.3f, 0.2f));
    s.art.write("wide.svg", render_test::ArtDir::solid(270, 80, "#00ff00"));
    EXPECT_EQ(s.sprite("wide.svg")->size(), Vec2(2.7f, 0.8f));
}

TEST(RenderSprite, SidecarSetsPivotBorderAndScale_AndBadOnesNameTheFile) {
    render_test::Stage s;
    s.art.write("a.svg", render_test::ArtDir::solid(200, 100, "#fff"));
    s.art.write("a.svg.sprite.json", R"({"pivot": [0, 1], "border": [10, 20, 30, 40], "pixelsPerUnit": 50})");
    auto a = s.sprite("a.svg");
    EXPECT_EQ(a->pivot, Vec2(0, 1));
    EXPECT_EQ(a->border, (SpriteBorder{10, 20, 30, 40}));
    EXPECT_EQ(a->size(), Vec2(4, 2));

    struct Bad {
        const char* sidecar;
        const char* message;
    } bad[] = {
        {R"({"pivot": [0]})", "/pivot: expected [x, y]"},
        {R"({"border": [60, 0, 60, 0]})", "/border: borders are wider than the image"},
        {R"({"pixelsPerUnit": 0})", "/pixelsPerUnit: expected a positive number"},
        {R"({"pivto": [0, 0]})", "/pivto: unknown key"},
        {R"({"pivot": )", "line 1, column 11: syntax error"},
        {R"({"pivot": [0, 1e400]})", "line 1, column 15: the number 1e400 is too large"},
        {R"([])", "not a JSON object"},
    };
    int i = 0;
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.sidecar);
        std::string name = "bad" + std::to_string(i++) + ".svg";
        s.art.write(name, render_test::ArtDir::solid(100, 100, "#fff"));
        s.art.write(name + ".sprite.json", b.sidecar);
        std::string err;
        EXPECT_FALSE(s.rt.assets.load<Sprite>(name, err));
        EXPECT_NE(err.find(name + ".sprite.json: "), std::string::npos) << err;
        EXPECT_NE(err.find(b.message), std::string::npos) << err;
    }

    // A scene naming a missing or broken image fails with the file and the field's place.
    // The fault is named by its content path, never by the machine's folder glued onto the
    // field's place.
    s.art.write("broken.svg", "<html>not an image</html>");
    for (const char* path : {"missing.svg", "broken.svg", "bad0.svg"}) {
        SCOPED_TRACE(path);
        std::string scene = std::string(R"({"objects": [{"name": "A", "components": [{"type": "SpriteRenderer", "sprite": ")") +
                            path + R"("}]}]})";
        std::optional<ContentError> err;
        auto built = SceneLoader(s.rt).loadText(scene, "fixture.json", "Fixture", err);
        EXPECT_FALSE(built);
        ASSERT_TRUE(err);
        EXPECT_EQ(err->file, "fixture.json");
        EXPECT_EQ(err->path, "/objects/0/components/0/sprite") << err->text();
        EXPECT_NE(err->message.find(path), std::string::npos) << err->text();
        EXPECT_EQ(err->text().find(s.art.path().string()), std::string::npos) << err->text();
    }
}

TEST(RenderSprite, WorldBoundsFollowRotationScalePivotAndDrawnSize) {
    render_test::Stage s;
    s.art.write("corner.svg", render_test::ArtDir::solid(100, 100, "#fff"));
    s.art.write("corner.svg.sprite.json", R"({"pivot": [0, 0]})");
    const float r2 = std::sqrt(0.5f);
    struct Case {
        const char* what;
        const char* sprite;
        Vec3 position;
        float rotation;
        Vec3 scale;
        float parentRotation;
        SpriteDrawMode mode;
        Vec2 size;
        bool flipX;
        Vec3 center, extents;
    } cases[] = {
        {"plain", "white.svg", {1, 2, 3}, 0, {1, 1, 1}, 0, SpriteDrawMode::Simple, {}, false, {1, 2, 3}, {0.5f, 0.5f, 0}},
        {"scaled", "white.svg", {1, 2, 0}, 0, {2, -3, 1}, 0, SpriteDrawMode::Simple, {}, false, {1, 2, 0}, {1, 1.5f, 0}},
        {"rotated 45", "white.svg", {0, 0, 0}, 45, {2, 1, 1}, 0, SpriteDrawMode::Simple, {}, false, {0, 0, 0},
         {1.5f * r2, 1.5f * r2, 0}},
        {"parent rotated 90", "white.svg", {0, 0, 0}, 0, {2, 1, 1}, 90, SpriteDrawMode::Simple, {}, false, {0, 0, 0},
         {0.5f, 1, 0}},
        {"pivot at the corner", "corner.svg", {1, 1, 0}, 0, {1, 1, 1}, 0, SpriteDrawMode::Simple, {}, false,
         {1.5f, 1.5f, 0}, {0.5f, 0.5f, 0}},
        {"flipped about the pivot", "corner.svg", {1, 1, 0}, 0, {1, 1, 1}, 0, SpriteDrawMode::Simple, {}, true,
         {0.5f, 1.5f, 0}, {0.5f, 0.5f, 0}},
        {"sliced size", "white.svg", {0, 0, 0}, 0, {2, 1, 1}, 0, SpriteDrawMode::Sliced, {3, 1}, false, {0, 0, 0},
         {3, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* parent = s.rt.scenes().createObject("Parent");
        parent->transform().setLocalRotation(c.parentRotation);
        auto* o = s.rt.scenes().createObject("Sprite", &parent->transform());
        o->transform().setLocalPosition(c.position);
        o->transform().setLocalRotation(c.rotation);
        o->transform().setLocalScale(c.scale);
        auto* sr = o->addComponent<SpriteRenderer>();
        sr->sprite = s.sprite(c.sprite);
        sr->drawMode = c.mode;
        sr->size = c.size;
        sr->flipX = c.flipX;
        Bounds b = sr->bounds();
        if (c.parentRotation != 0) {  // the parent turns the child's offset too
            Vec2 p = parent->transform().transformPoint(c.position.xy());
            EXPECT_NEAR(b.center.x, p.x, 1e-4f);
            EXPECT_NEAR(b.center.y, p.y, 1e-4f);
        } else {
            EXPECT_NEAR(b.center.x, c.center.x, 1e-4f);
            EXPECT_NEAR(b.center.y, c.center.y, 1e-4f);
            EXPECT_NEAR(b.center.z, c.center.z, 1e-4f);
        }
        EXPECT_NEAR(b.extents.x, c.extents.x, 1e-4f);
        EXPECT_NEAR(b.extents.y, c.extents.y, 1e-4f);
        EXPECT_EQ(b.extents.z, 0);
        EXPECT_NEAR(b.size().x, 2 * c.extents.x, 1e-4f);
        s.rt.scenes().destroy(parent);
        s.rt.frame(0.02f);
    }
}

TEST(RenderSprite, SlicedKeepsItsBordersWhenDrawnBigger) {
    // panel.svg: 100 px, a 25 px red border round a blue centre; drawn 4 x 2 units (400 x 200 px).
    render_test::Stage s;
    auto* o = s.rt.scenes().createObject("Panel");
    auto* sr = o->addComponent<SpriteRenderer>();
    sr->sprite = s.sprite("panel.svg");
    sr->drawMode = SpriteDrawMode::Sliced;
    sr->size = {4, 2};
    Image img = s.capture();
    const int left = 960 - 200, top = 540 - 100;
    struct Probe {
        int dx, dy;  // from the drawn rectangle's top-left corner, pixels
        bool red;
    } probes[] = {
        {10, 10, true},    // in the corner
        {20, 20, true},    // still inside the 25 px corner
        {30, 30, false},   // past the corner: the centre
        {200, 12, true},   // the top edge keeps its 25 px height
        {200, 30, false},
        {12, 100, true},   // the left edge keeps its 25 px width
        {390, 190, true},  // the bottom-right corner
        {370, 170, false},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::to_string(p.dx) + "," + std::to_string(p.dy));
        EXPECT_EQ(img.at(left + p.dx, top + p.dy), p.red ? rgb(255, 0, 0) : rgb(0, 0, 255));
    }
    EXPECT_EQ(img.at(left - 2, top + 100), rgb(0, 0, 0));
    EXPECT_EQ(img.at(left + 402, top + 100), rgb(0, 0, 0));

    // Turned a quarter (drawn as one mesh rather than nine copies): 200 x 400 px, the same
    // 25 px borders.
    o->transform().setLocalRotation(90);
    img = s.capture();
    const int left90 = 960 - 100, top90 = 540 - 200;
    for (const Probe& p : probes) {
        SCOPED_TRACE("turned " + std::to_string(p.dy) + "," + std::to_string(p.dx));
        EXPECT_EQ(img.at(left90 + p.dy, top90 + p.dx), p.red ? rgb(255, 0, 0) : rgb(0, 0, 255));
    }
    EXPECT_EQ(img.at(left90 - 2, top90 + 200), rgb(0, 0, 0));
    EXPECT_EQ(img.at(left90 + 100, top90 - 2), rgb(0, 0, 0));
    o->transform().setLocalRotation(0);

    // Drawn simple with the same scale instead, the border stretches to 100 px.
    sr->drawMode = SpriteDrawMode::Simple;
    o->transform().setLocalScale({4, 2, 1});
    img = s.capture();
    EXPECT_EQ(img.at(left + 30, top + 30), rgb(255, 0, 0));
    EXPECT_EQ(img.at(left + 90, top + 100), rgb(255, 0, 0));

    // Sliced at a size smaller than its borders, the borders shrink together.
    sr->drawMode = SpriteDrawMode::Sliced;
    o->transform().setLocalScale({1, 1, 1});
    sr->size = {0.3f, 0.3f};
    img = s.capture();
    EXPECT_EQ(img.at(960, 540), rgb(255, 0, 0));
    EXPECT_EQ(img.at(960 - 17, 540), rgb(0, 0, 0));
}

TEST(RenderSprite, RasterisesOncePerSizeBucket) {
    render_test::Stage s;
    auto* sr = s.square("A", {0, 0}, {1, 1, 1, 1});
    s.square("B", {2, 0}, {1, 1, 1, 1});  // the same file: one texture for both
    TextureCache& cache = s.renderer->textures();
    for (int i = 0; i < 3; ++i) s.rt.frame(0.02f);
    EXPECT_EQ(cache.rasterCount(), 1u);
    // Zooming by small steps within one bucket (up to 2^0.25) keeps the texture.
    for (float k : {1.02f, 1.05f, 1.1f, 1.15f}) {
        sr->transform().setLocalScale({k, k, 1});
        s.rt.frame(0.02f);
    }
    EXPECT_EQ(cache.rasterCount(), 2u);
    // Back to the first size: its texture is still there. Zoomed in twice, both sprites
    // share one new bucket.
    sr->transform().setLocalScale({1, 1, 1});
    s.rt.frame(0.02f);
    EXPECT_EQ(cache.rasterCount(), 2u);
    s.camera->orthographicSize = 2.7f;
    s.rt.frame(0.02f);
    EXPECT_EQ(cache.rasterCount(), 3u);
    // Up to two buckets smaller than a texture it has, a sprite draws that one scaled down;
    // smaller still, it gets its own.
    s.camera->orthographicSize = 5.4f;
    for (float k : {0.8f, 0.6f}) {
        sr->transform().setLocalScale({k, k, 1});
        s.rt.frame(0.02f);
    }
    EXPECT_EQ(cache.rasterCount(), 3u);
    Image img = s.capture();
    EXPECT_EQ(img.at(960 + 29, 540), rgb(255, 255, 255)) << "drawn at its size, from the larger texture";
    EXPECT_EQ(img.at(960 + 31, 540), rgb(0, 0, 0));
    sr->transform().setLocalScale({0.5f, 0.5f, 1});
    s.rt.frame(0.02f);
    EXPECT_EQ(cache.rasterCount(), 4u);
    // Wholly off the screen a sprite is neither drawn nor rasterised; a corner in view is enough.
    auto* away = s.square("Away", {10.5f, 0}, {1, 1, 1, 1});
    away->sprite = s.sprite("panel.svg");
    s.rt.frame(0.02f);
    EXPECT_EQ(cache.rasterCount(), 4u);
    away->transform().setPosition({10.f, 0});
    s.rt.frame(0.02f);
    EXPECT_EQ(cache.rasterCount(), 5u);
    EXPECT_EQ(TextureCache::bucketFor(1.0f), 0);
    EXPECT_EQ(TextureCache::bucketFor(2.0f), 4);
    EXPECT_EQ(TextureCache::bucketFor(1.01f), 1);
    EXPECT_EQ(TextureCache::bucketFor(0.5f), -4);
}

// One SVG file shown at two art sizes (a sprite resized in code or by its sidecar) is
// rasterised for each: the small one does not borrow the big one's texture (scaled down at
// every draw) nor the big one a small texture (drawn blurred).
TEST(RenderSprite, RasterisesEachArtSizeOfAFile) {
    render_test::Stage s;
    auto* small = s.square("Small", {-3, 0}, {1, 1, 1, 1});
    auto* big = s.square("Big", {3, 0}, {1, 1, 1, 1});
    auto tripled = std::make_shared<stage::Sprite>(*big->sprite);
    tripled->pixelSize = {300, 300};
    big->sprite = tripled;
    TextureCache& cache = s.renderer->textures();
    for (int i = 0; i < 3; ++i) s.rt.frame(0.02f);
    EXPECT_EQ(cache.rasterCount(), 2u);
    EXPECT_EQ(cache.get(*small->sprite, 1)->width, 100);
    EXPECT_EQ(cache.get(*tripled, 1)->width, 300);
    EXPECT_EQ(cache.rasterCount(), 2u);
}

} // namespace

// The UI and the ads SDK drawn by the headless renderer, read back as pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/ads/install.h"
#include "engine/ads/simulated_ads_sdk.h"
#include "engine/render/camera.h"
#include "engine/render/draw_recording.h"
#include "engine/render/install.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/text_rasterizer.h"
#include "tests/engine/ui_fixture.h"

using namespace stage;

namespace {

// A runtime with UI, headless renderer, black-clearing camera and one canvas. It is a plain struct
// and not a fixture because the screen size is chosen by each test. If the renderer cannot be
// installed the constructor returns early and renderer and canvas stay null, so a test must assert
// renderer before it adds elements or captures.
struct DrawnUi {
    Runtime rt;
    Renderer* renderer = nullptr;
    EventSystem* es = nullptr;
    SceneObject* canvas = nullptr;

    explicit DrawnUi(Vec2 screen) {
        // The UI goes in first, as in the program: it finds the renderer when the run is wired.
        es = &installUi(rt);
        RenderOptions o;
        o.headless = true;
        o.windowSize = screen;
        std::string err;
        if (!installRender(rt, o, &err)) return;
        renderer = rt.system<Renderer>();
        auto* cam = rt.scenes().createObject("Main Camera");
        cam->tag = "MainCamera";
        cam->addComponent<Camera>()->backgroundColor = {0, 0, 0, 1};
        canvas = rt.scenes().createObject("Canvas");
        canvas->addComponent<Canvas>();
    }
    // Uses one point for both anchors and the pivot, so the element keeps a fixed size and pos is
    // the offset of that corner from the same corner of the parent. With anchor {1, 1} and pos
    // {-30, -30}, its top-right corner sits 30 units inside the top-right of the canvas. Without a
    // parent it goes on the canvas.
    SceneObject* element(const char* name, Vec2 anchor, Vec2 pos, Vec2 size, SceneObject* parent = nullptr) {
        auto* o = rt.scenes().createObject(name, &(parent ? parent : canvas)->transform());
        auto* r = o->addComponent<UiRect>();
        r->anchorMin = r->anchorMax = r->pivot = anchor;
        r->sizeDelta = size;
        r->setAnchoredPosition(pos);
        return o;
    }
    // Runs a frame first, so that changes made by the test reach the picture. Each capture
    // therefore also moves the clock on by 0.02 s.
    stage::Image capture() {
        rt.frame(0.02f);
        stage::Image img;
        std::string err;
        EXPECT_TRUE(renderer->capture(img, err)) << err;
        return img;
    }
};

// Allows 8 levels of difference in each channel, so an expected 100 accepts 92 to 108. Alpha is
// not compared.
bool near(stage::Image::Pixel p, int r, int g, int b) {
    return std::abs(p.r - r) <= 8 && std::abs(p.g - g) <= 8 && std::abs(p.b - b) <= 8;
}

TEST(UiDraw, CanvasesDrawInOrderOverTheWorldWithTintAndFill) {
    DrawnUi s({1280, 720});  // 2/3 of the reference resolution: scale 2/3
    ASSERT_TRUE(s.renderer);
    // A red square 150 units from the top-right corner, a green bar filled to a half, and a
    // second canvas above the first whose blue panel covers the left half of the bar.
    auto* corner = s.element("Corner", {1, 1}, {-30, -30}, {150, 150});
    corner->addComponent<UiImage>()->color = {1, 0, 0, 1};
    auto* bar = s.element("Bar", {0, 0}, {0, 0}, {600, 60});
    auto* barImage = bar->addComponent<UiImage>();
    barImage->color = {0, 1, 0, 1};
    barImage->setFillAmount(0.5f);
    auto* top = s.rt.scenes().createObject("Top");
    // An order of 5 is what puts this canvas over the first one.
    top->addComponent<Canvas>()->sortingOrder = 5;
    auto* cover = s.rt.scenes().createObject("Cover", &top->transform());
    auto* cr = cover->addComponent<UiRect>();
    // Pinned to the same bottom-left corner as the bar. Along the bar's 600 units this gives blue
    // up to 150, green up to 300, where the fill ends, and bare background beyond. The probes at
    // 50, 250 and 350 fall into one zone each.
    cr->anchorMin = cr->anchorMax = cr->pivot = {0, 0};
    cr->sizeDelta = {150, 60};
    cover->addComponent<UiImage>()->color = {0, 0, 1, 1};
    auto* pressed = s.element("Pressed", {0.5f, 0.5f}, {0, 0}, {120, 120});
    pressed->addComponent<UiImage>()->color = {1, 1, 1, 1};
    pressed->addComponent<Button>()->interactable = false;  // drawn with the disabled tint

    stage::Image img = s.capture();
    // Turns canvas units into pixels. The corner square ends 30 * 2/3 = 20 px from the right edge,
    // at x = 1260, so probes 5 px to either side, at 1255 and 1265, straddle its edge. Image rows
    // count from the top, so row 710 lies 10 px above the bottom, inside the 40 px high bar.
    const float k = 720.f / 1080.f;
    EXPECT_TRUE(near(img.at(int(1280 - 30 * k - 5), int(30 * k + 5)), 255, 0, 0)) << "corner inside";
    EXPECT_TRUE(near(img.at(int(1280 - 30 * k + 5), int(30 * k + 5)), 0, 0, 0)) << "right of the corner";
    EXPECT_TRUE(near(img.at(int(50 * k), 710), 0, 0, 255)) << "the later canvas covers the bar";
    EXPECT_TRUE(near(img.at(int(250 * k), 710), 0, 255, 0)) << "the filled half";
    EXPECT_TRUE(near(img.at(int(350 * k), 710), 0, 0, 0)) << "past the fill";
    // The middle of the screen, where the button's image is. White times 0.78 at half alpha over
    // black gives 255 * 0.78 * 0.5, about 100.
    const auto p = img.at(640, 360);
    EXPECT_TRUE(near(p, 100, 100, 100)) << "disabled tint 0.78 at half alpha over black: " << int(p.r);
}

TEST(UiDraw, TextIsDrawnInsideItsRectAndRasterisedOnlyWhenItChanges) {
    DrawnUi s({960, 540});
    ASSERT_TRUE(s.renderer);
    auto* label = s.element("Label", {0.5f, 0.5f}, {0, 0}, {800, 300});
    auto* text = label->addComponent<Text>();
    text->text = "Hello, wörld\nsecond line";
    text->fontSize = 80;
    text->color = {1, 1, 0, 1};
    text->alignment = TextAlignment::MiddleCenter;
    stage::Image img = s.capture();
    int lit = 0, outside = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const auto p = img.at(x, y);
            // Counts pixels with strong red and green, the yellow of the text. Faint pixels at the
            // glyph edges fall below 128 and are ignored, both inside and outside the rectangle.
            if (p.r < 128 || p.g < 128) continue;
            const bool in = x >= 280 && x < 680 && y >= 195 && y < 345;  // the rect, 0.5 px per unit
            (in ? lit : outside)++;
        }
    EXPECT_GT(lit, 500) << "glyphs inside the label's rectangle";
    EXPECT_EQ(outside, 0);

    // A rasteriser of the test's own, so its count starts from nothing and leaves out whatever the
    // renderer rasterised for the capture above.
    TextRasterizer tr(s.renderer->backend().renderer(), s.rt.log);
    TextRun run{"Score 1", 24, {1, 1, 1, 1}, TextAlignment::UpperLeft, false, true};
    tr.get(text, run, 200);
    tr.get(text, run, 200);
    EXPECT_EQ(tr.rasterCount(), 1u) << "the same text is kept";
    run.color = {1, 0, 0, 1};
    tr.get(text, run, 200);
    EXPECT_EQ(tr.rasterCount(), 1u) << "a colour is a tint, not a new texture";
    // Back to a change that does alter the glyphs: the count must rise now, or the two checks
    // before it would prove nothing.
    run.text = "Score 2";
    const auto r = tr.get(text, run, 200);
    EXPECT_EQ(tr.rasterCount(), 2u);
    EXPECT_GT(r.width, 0);
}

TEST(UiDraw, AdsViewsAreDrawnOverTheUi) {
    DrawnUi s({1280, 720});
    ASSERT_TRUE(s.renderer);
    // Opaque black over the whole 1920 x 1080 reference area, so any pixel that is not black
    // further down must come from an ad view drawn above the UI.
    s.element("Backdrop", {0.5f, 0.5f}, {0, 0}, {1920, 1080})->addComponent<UiImage>()->color = {0, 0, 0, 1};
    AdsConfig c;
    // With both delays at zero, a single frame after initialize and after loadInterstitial is
    // enough, and the test need not wait out simulated latency.
    c.initDelay = 0;
    c.loadLatency = 0;
    c.interstitialUnit = SecretString("int-unit");
    AdsSdk& sdk = installAds(s.rt, c).sdk();
    sdk.initialize(SecretString("key"), "USER_ID");
    s.rt.frame(0.02f);
    sdk.createBanner("banner-unit", BannerPosition::TopCenter);
    sdk.showBanner("banner-unit");
    sdk.loadInterstitial("int-unit");
    s.rt.frame(0.02f);
    stage::Image img = s.capture();
    // The probe positions come from the layout function for the same screen and banner position,
    // so the test follows when the sizes of the views change.
    const AdViewLayout l = adViewLayout({1280, 720}, BannerPosition::TopCenter);
    EXPECT_FALSE(near(img.at(int(l.banner.center().x), int(l.banner.y + 2)), 0, 0, 0)) << "the banner strip";
    EXPECT_TRUE(near(img.at(10, int(l.banner.h + 20)), 0, 0, 0)) << "below the banner";

    // Shown only after the first picture was taken, so that one holds the banner without the
    // interstitial over it.
    sdk.showInterstitial("int-unit");
    img = s.capture();
    EXPECT_FALSE(near(img.at(10, 700), 0, 0, 0)) << "the interstitial covers the screen";
    // Probes 0.3 of the button's width right of its centre. The edge is at 0.5, so this is still
    // on the button but off its middle.
    const auto closeAt = img.at(int(l.closeButton.center().x + l.closeButton.w * 0.3f), int(l.closeButton.center().y));
    EXPECT_FALSE(near(closeAt, 140, 204, 250)) << "the close button is not the sky behind it";
}

} // namespace

namespace {

TEST(UiDraw, WorldCanvasTakesPartInTheWorldSortAndTakesPointers) {
    DrawnUi s({800, 600});
    ASSERT_TRUE(s.renderer);
    const auto dir = std::filesystem::temp_directory_path() / "playhouse-ui-draw";
    std::filesystem::create_directories(dir);
    {
        std::ofstream f(dir / "red.svg");
        f << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"400\"><rect width=\"400\" "
             "height=\"400\" fill=\"#ff0000\"/></svg>";
    }
    // Makes the temporary directory a root of the runtime's paths, so the sprite below loads by
    // its bare file name.
    s.rt.paths.addRoot(dir);
    std::string err;
    auto red = s.rt.assets.load<Sprite>("red.svg", err);
    ASSERT_TRUE(red) << err;
    s.rt.scenes().createObject("Red")->addComponent<SpriteRenderer>()->sprite = red;  // 4 x 4 units, order 0

    // A 2 x 2 world unit canvas (100 x 100 canvas units at scale 2) at the origin, at order 1.
    auto* world = s.rt.scenes().createObject("Sign");
    world->transform().setLocalScale({2, 2, 1});
    auto* wc = world->addComponent<Canvas>();
    wc->renderMode = CanvasRenderMode::WorldSpace;
    wc->sortingOrder = 1;
    world->addComponent<UiRect>()->sizeDelta = {100, 100};
    world->addComponent<UiImage>()->color = {0, 0, 1, 1};

    // Half the canvas is 1 unit or 60 px, and half the sprite is 2 units or 120 px. The probe 90
    // px to the right therefore misses the canvas and still hits the sprite.
    stage::Image img = s.capture();  // camera size 5: 60 px per unit, origin at (400, 300)
    EXPECT_TRUE(near(img.at(400, 300), 0, 0, 255)) << "the canvas over the sprite";
    EXPECT_TRUE(near(img.at(400 + 90, 300), 255, 0, 0)) << "the sprite beside the canvas";
    // The sprite stays at order 0, so going from 1 to -1 moves the canvas from above it to below
    // it. The next capture must pick up the change without the canvas being created anew.
    wc->sortingOrder = -1;
    img = s.capture();
    EXPECT_TRUE(near(img.at(400, 300), 255, 0, 0)) << "the canvas under the sprite";

    // Replaces the pointer source with a fixed mouse position. It is 30 px right of and 30 px
    // below the centre, inside the canvas, which reaches 60 px each way. The later one, 70 px to
    // the right, is just outside. The canvas is still sorted under the sprite here and takes the
    // pointer all the same.
    s.es->platform.readPointers = [](std::vector<PointerState>& out) { out.push_back({kMousePointerId, {430, 330}, false}); };
    s.rt.frame(0.02f);
    EXPECT_TRUE(s.es->isPointerOverUI());
    s.es->platform.readPointers = [](std::vector<PointerState>& out) { out.push_back({kMousePointerId, {470, 300}, false}); };
    s.rt.frame(0.02f);
    EXPECT_FALSE(s.es->isPointerOverUI());
    std::filesystem::remove_all(dir);
}

TEST(UiDraw, CanvasesEnabledBeforeTheRendererLeaveItWhenDestroyed) {
    // No event system: nothing re-syncs the canvases with the world sort before the destroy.
    Runtime rt;
    // One canvas of each render mode, both made before installRender, so the renderer has to find
    // canvases that already exist.
    for (CanvasRenderMode mode : {CanvasRenderMode::ScreenSpace, CanvasRenderMode::WorldSpace}) {
        auto* o = rt.scenes().createObject(mode == CanvasRenderMode::ScreenSpace ? "Screen" : "World");
        o->addComponent<Canvas>()->renderMode = mode;
    }
    RenderOptions opt;
    opt.headless = true;
    opt.windowSize = {320, 240};
    std::string err;
    ASSERT_TRUE(installRender(rt, opt, &err)) << err;
    auto* cam = rt.scenes().createObject("Main Camera");
    cam->tag = "MainCamera";
    cam->addComponent<Camera>();
    // Destroying is deferred, so both canvases are still there when this loop ends. The frame
    // below is the one that removes them.
    for (const char* name : {"Screen", "World"}) rt.scenes().destroy(rt.scenes().find(name));
    rt.frame(0.02f);  // a dangling canvas in the world sort would be read here
    nlohmann::json dump;
    rt.dumpSystems(dump);
    // The scene has no sprites, so an empty draw order means that both canvases were taken out.
    EXPECT_TRUE(dump["render"]["drawOrder"].empty()) << dump["render"]["drawOrder"].dump();
}

} // namespace

namespace {

// The world and the clear are left out only under an opaque picture that a screen canvas
// paints first over the whole screen (a menu's background); otherwise they show through.
TEST(UiDraw, WorldAndClearLeftOutOnlyUnderAScreenFillingOpaquePicture) {
    // One arrangement of the picture. The fields up to plainColourFirst describe the set-up, and
    // hidden is the expected answer: true if the clear and the world should be skipped.
    struct Case {
        const char* what;
        const char* file;
        Vec2 size;  // canvas units; the screen is 1920 x 1080 of them
        float alpha;
        float fill;
        bool sliced;
        bool plainColourFirst;
        bool hidden;
    };
    // The first row meets every condition for leaving the world out. Each later row changes one
    // property of it, so a failure names the condition that was not respected.
    const Case cases[] = {
        {"an opaque picture over the whole screen", "wall.svg", {1920, 1080}, 1, 1, false, false, true},
        {"half alpha", "wall.svg", {1920, 1080}, 0.5f, 1, false, false, false},
        {"a strip of screen uncovered", "wall.svg", {1900, 1080}, 1, 1, false, false, false},
        {"filled to a half", "wall.svg", {1920, 1080}, 1, 0.5f, false, false, false},
        {"nine-sliced", "wall.svg", {1920, 1080}, 1, 1, true, false, false},
        {"see-through pixels", "window.svg", {1920, 1080}, 1, 1, false, false, false},
        {"a translucent colour painted before it", "wall.svg", {1920, 1080}, 1, 1, false, true, false},
    };
    // mkdtemp writes the unique suffix over the X characters, so this must be a writable array and
    // not a pointer to a literal. A fresh directory also keeps runs at the same time apart.
    char pattern[] = "/tmp/playhouse-ui-cover-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;
    // Art of the screen's size: drawn at one screen pixel per art pixel.
    std::ofstream(dir / "wall.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"960\" height=\"540\" viewBox=\"0 0 960 540\">"
                                       "<rect width=\"960\" height=\"540\" fill=\"#ff0000\"/></svg>";
    // With the even-odd rule the inner square is cut out: a hole of 20 x 20 px, from 470 to 490
    // across and 260 to 280 down. The centre pixel (480, 270) lies in it.
    std::ofstream(dir / "window.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"960\" height=\"540\" viewBox=\"0 0 960 540\">"
                                         "<path fill=\"#ff0000\" fill-rule=\"evenodd\" d=\"M0 0 H960 V540 H0 Z M470 260 "
                                         "H490 V280 H470 Z\"/></svg>";
    // White, so that the sprite's colour alone decides what is seen: tinted with {0, 1, 0, 1} it
    // is pure green.
    std::ofstream(dir / "white.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"200\" viewBox=\"0 0 200 200\">"
                                        "<rect width=\"200\" height=\"200\" fill=\"#ffffff\"/></svg>";
    for (const auto& c : cases) {
        // A new runtime for each row, so no canvas, texture or recorded state carries over from
        // the one before.
        DrawnUi s({960, 540});  // canvas scale 1/2
        ASSERT_TRUE(s.renderer);
        s.rt.paths.addRoot(dir);
        std::string err;
        auto green = s.rt.scenes().createObject("Green");
        green->addComponent<SpriteRenderer>()->sprite = s.rt.assets.load<Sprite>("white.svg", err);
        green->getComponent<SpriteRenderer>()->color = {0, 1, 0, 1};  // the world: green in the middle
        // The veil is created before the picture and so is painted under it. The opaque picture is
        // then no longer the first thing on the canvas, and the clear has to stay.
        if (c.plainColourFirst)
            s.element("Veil", {0, 0}, {0, 0}, {1920, 1080})->addComponent<UiImage>()->color = {0, 0, 1, 0.5f};
        auto* image = s.element("Picture", {0, 0}, {0, 0}, c.size)->addComponent<UiImage>();
        image->sprite = s.rt.assets.load<Sprite>(c.file, err);
        ASSERT_TRUE(image->sprite) << err;
        image->color = {1, 1, 1, c.alpha};
        image->setFillAmount(c.fill);
        if (c.sliced) image->imageType = ImageType::Sliced;
        // The capture below is called on the renderer directly, without the frame that the helper
        // runs, so the new elements get their frame here.
        s.rt.frame(0.02f);

        std::vector<RecordedDraw> calls;
        // From here the draw calls go into the vector, until recordTo(nullptr) after the capture.
        // The frame above is not part of the record, so the counts below are for one picture.
        s.renderer->context().recordTo(&calls);
        stage::Image img;
        ASSERT_TRUE(s.renderer->capture(img, err)) << err;
        s.renderer->context().recordTo(nullptr);
        const bool cleared = std::any_of(calls.begin(), calls.end(), [](const RecordedDraw& d) { return d.kind == RecordedDraw::Kind::Clear; });
        EXPECT_EQ(cleared, !c.hidden) << c.what;
        // The world's sprite is drawn unless hidden, and kept in the draw order either way.
        ASSERT_EQ(s.renderer->drawnLastFrame().size(), 1u) << c.what;
        if (c.hidden) {
            // One call in total means neither a clear nor the green sprite was issued. Two
            // opposite corners and the centre then show that the picture alone fills the screen.
            EXPECT_EQ(calls.size(), 1u) << c.what << ": the picture alone";
            EXPECT_TRUE(near(img.at(0, 0), 255, 0, 0)) << c.what;
            EXPECT_TRUE(near(img.at(959, 539), 255, 0, 0)) << c.what;
            EXPECT_TRUE(near(img.at(480, 270), 255, 0, 0)) << c.what << ": the world under it";
        }
        // Compared through std::string so that the text counts, not the address of the literal.
        if (c.file == std::string("window.svg")) {
            EXPECT_TRUE(near(img.at(480, 270), 0, 255, 0)) << c.what << ": the world through the hole " << int(img.at(480, 270).r) << "," << int(img.at(480, 270).g) << "," << int(img.at(480, 270).b) << " " << int(img.at(470, 270).r) << " " << int(img.at(300, 270).g);
        }
        // 1900 units are 950 px, so column 959 lies in the 10 px that the picture leaves open.
        // Black there is the camera's background, drawn by the clear.
        if (c.size.x < 1920) {
            EXPECT_TRUE(near(img.at(959, 270), 0, 0, 0)) << c.what << ": the uncovered strip cleared";
        }
    }
    std::filesystem::remove_all(dir);
}

} // namespace

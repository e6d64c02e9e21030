// The orthographic main camera: screen points to world points and back, on a 16:9 and a
// 4:3 screen, checked against what is drawn.
#include "render_fixture.h"

using namespace stage;
using render_test::rgb;

namespace {

struct Screen {
    int width, height;
};

TEST(RenderCamera, ScreenToWorldAndBackAtTwoAspectRatios) {
    for (Screen sc : {Screen{1920, 1080}, Screen{2048, 1536}}) {
        SCOPED_TRACE(std::to_string(sc.width) + "x" + std::to_string(sc.height));
        render_test::Stage s(sc.width, sc.height, 5.4f);
        s.camera->transform().setPosition({1, -2, -10});
        const float aspect = float(sc.width) / sc.height;
        EXPECT_EQ(s.camera->screenSize(), Vec2(float(sc.width), float(sc.height)));
        EXPECT_NEAR(s.camera->halfWidth(), 5.4f * aspect, 1e-4f);

        // Corners and centre of the screen (y down on screen, up in the world).
        struct { Vec2 px; Vec2 world; } points[] = {
            {{sc.width * 0.5f, sc.height * 0.5f}, {1, -2}},
            {{0, 0}, {1 - 5.4f * aspect, -2 + 5.4f}},
            {{float(sc.width), float(sc.height)}, {1 + 5.4f * aspect, -2 - 5.4f}},
            {{0, float(sc.height)}, {1 - 5.4f * aspect, -2 - 5.4f}},
        };
        for (auto& p : points) {
            Vec3 w = s.camera->screenToWorldPoint(p.px);
            EXPECT_NEAR(w.x, p.world.x, 1e-3f);
            EXPECT_NEAR(w.y, p.world.y, 1e-3f);
            EXPECT_EQ(w.z, 0);
            Vec2 back = s.camera->worldToScreenPoint(w);
            EXPECT_NEAR(back.x, p.px.x, 1e-2f);
            EXPECT_NEAR(back.y, p.px.y, 1e-2f);
        }

        // A 1 x 1 square drawn at a world point covers the pixels the camera maps it to:
        // 1080 / 10.8 = 100 px per unit on the 16:9 screen, 1536 / 10.8 on the 4:3 one.
        s.square("Marker", {3, 0.5f}, {1, 1, 0, 1});
        Image img = s.capture();
        const float ppu = sc.height / 10.8f;
        Vec2 c = s.camera->worldToScreenPoint({3, 0.5f, 0});
        EXPECT_NEAR(c.x, sc.width * 0.5f + 2 * ppu, 0.01f);
        EXPECT_NEAR(c.y, sc.height * 0.5f - 2.5f * ppu, 0.01f);
        EXPECT_EQ(img.at(int(c.x), int(c.y)), rgb(255, 255, 0));
        EXPECT_EQ(img.at(int(c.x + 0.45f * ppu), int(c.y - 0.45f * ppu)), rgb(255, 255, 0));
        EXPECT_EQ(img.at(int(c.x + 0.55f * ppu), int(c.y)), rgb(0, 0, 0));
        EXPECT_EQ(img.at(int(c.x), int(c.y + 0.55f * ppu)), rgb(0, 0, 0));
    }
}

TEST(RenderCamera, MainCameraIsTheFirstEnabledOneTaggedMainCamera) {
    render_test::Stage s;
    Camera* first = s.camera;
    auto* other = s.rt.scenes().createObject("Second Camera");
    other->tag = "MainCamera";
    Camera* second = other->addComponent<Camera>();
    auto* untagged = s.rt.scenes().createObject("Untagged Camera")->addComponent<Camera>();
    EXPECT_EQ(Camera::main(s.rt), first);
    first->setEnabled(false);
    EXPECT_EQ(Camera::main(s.rt), second);
    other->tag = "Untagged";
    EXPECT_EQ(Camera::main(s.rt), nullptr);
    (void)untagged;
    // Without a main camera the background is the project's clear colour and the log says why.
    s.rt.project.clearColor = {0, 0, 1, 1};
    s.square("Unseen", {0, 0}, {1, 0, 0, 1});
    Image img = s.capture();
    EXPECT_EQ(img.at(960, 540), rgb(0, 0, 255));
    EXPECT_TRUE(s.rt.log.contains(
        "render: no main camera (an enabled Camera on an object tagged \"MainCamera\"); the world is not drawn"));
}

TEST(RenderCamera, WorksWithoutARenderer) {
    Runtime rt;
    rt.project.windowSize = {2400, 1080};
    auto* o = rt.scenes().createObject("Main Camera");
    o->tag = "MainCamera";
    auto* cam = o->addComponent<Camera>();
    cam->orthographicSize = 5.4f;
    EXPECT_EQ(Camera::main(rt), cam);
    EXPECT_EQ(screenSize(rt), Vec2(2400, 1080));
    Vec3 w = cam->screenToWorldPoint({2400, 540});
    EXPECT_NEAR(w.x, 5.4f * 2400 / 1080, 1e-3f);
    EXPECT_NEAR(w.y, 0, 1e-4f);
}

} // namespace

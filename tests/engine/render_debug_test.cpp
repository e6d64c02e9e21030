// The debug view: sprite bounds with their sorting orders, and collider outlines from the
// physics world, only while it is switched on.
#include "engine/physics/box_collider.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/install.h"
#include "render_fixture.h"

using namespace stage;
using render_test::rgb;

namespace {

TEST(RenderDebug, OutlinesCollidersAndSpriteBoundsWhenOn) {
    render_test::Stage s;
    installPhysics(s.rt);
    auto* box = s.rt.scenes().createObject("Box");
    box->transform().setPosition({-3, 0, 0});
    box->addComponent<BoxCollider2D>()->setSize({2, 2});
    auto* ball = s.rt.scenes().createObject("Ball");
    ball->transform().setPosition({3, 0, 0});
    auto* circle = ball->addComponent<CircleCollider2D>();
    circle->setRadius(1);
    circle->setTrigger(true);
    auto* sr = s.square("Sprite", {0, 0}, {0, 0, 1, 1});
    sr->transform().setLocalScale({2, 2, 1});
    sr->sortingOrder = 8;
    s.rt.frame(0.02f);

    const auto green = rgb(51, 255, 77), cyan = rgb(51, 230, 255), black = rgb(0, 0, 0);
    // Off by default: nothing but the sprite.
    Image img = s.capture();
    EXPECT_EQ(img.at(960 - 400, 540), black);  // the box's left edge, x = -4
    EXPECT_EQ(img.at(960 + 400, 540), black);  // the circle's right edge, x = 4

    s.renderer->debugDraw = true;
    img = s.capture();
    EXPECT_EQ(img.at(960 - 400, 540), green);
    EXPECT_EQ(img.at(960 - 300, 540 - 100), green);  // the box's top edge, y = 1
    EXPECT_EQ(img.at(960 - 300, 540), black);        // inside the box: only an outline
    EXPECT_EQ(img.at(960 + 400, 540), cyan);     // a trigger is drawn in another colour
    // The sprite's bounds outlined on its edge, its order printed inside the top-left corner
    // on a dark label.
    Image::Pixel edge = img.at(960, 540 - 100);
    EXPECT_GT(edge.r, 200);
    EXPECT_GT(edge.g, 180);
    Image::Pixel label = img.at(960 - 100 + 2, 540 - 100 + 2);
    EXPECT_LT(label.b, 128);  // the label darkens the blue sprite
    EXPECT_EQ(img.at(960, 540), rgb(0, 0, 255));
}

} // namespace

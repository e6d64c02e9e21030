/*
 * Checks the colour tweens on real components, a sprite and a UI image, in steps of 0.1 s. Each
 * test starts a tween through fadeTo or colorTo, runs half or all of its duration and reads the
 * component's colour back. The last one destroys the component in mid-tween while its object lives
 * on.
 */
#include <gtest/gtest.h>

#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/tween/color_tweens.h"
#include "engine/tween/install.h"
#include "engine/ui/image.h"

using namespace stage;

namespace {

struct ColorTweenTest : ::testing::Test {
    Runtime rt;
    void SetUp() override { installTweens(rt); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.frame(0.1f);
    }
};

TEST_F(ColorTweenTest, SpriteAlphaFadesAndKeepsItsTint) {
    auto* sprite = rt.scenes().createObject("Ghost")->addComponent<SpriteRenderer>();
    sprite->color = {0.2f, 0.4f, 0.6f, 1};
    fadeTo(*sprite, 0, 1);
    frames(5);
    // The curve is at 1 - 0.5 * 0.5 = 0.75 by then, so alpha has gone from 1 to 0.25.
    EXPECT_NEAR(sprite->color.a, 0.25f, 1e-4) << "ease-out quadratic at half time";
    EXPECT_EQ(sprite->color.r, 0.2f);
    EXPECT_EQ(sprite->color.b, 0.6f);
    frames(5);
    EXPECT_EQ(sprite->color, (Color{0.2f, 0.4f, 0.6f, 0}));
}

TEST_F(ColorTweenTest, UiImageColourReachesItsTarget) {
    auto* image = rt.scenes().createObject("Panel")->addComponent<UiImage>();
    image->color = {1, 1, 1, 1};
    colorTo(*image, {0, 0.5f, 1, 0.5f}, 1).setEase(Ease::Linear);
    frames(5);
    EXPECT_NEAR(image->color.r, 0.5f, 1e-4);
    EXPECT_NEAR(image->color.a, 0.75f, 1e-4);
    frames(5);
    EXPECT_EQ(image->color, (Color{0, 0.5f, 1, 0.5f}));
}

TEST_F(ColorTweenTest, ComponentDestroyedBeforeItsObjectEndsTheTweenSilently) {
    SceneObject* o = rt.scenes().createObject("Lamp");
    auto* sprite = o->addComponent<SpriteRenderer>();
    bool done = false;
    TweenHandle h = fadeTo(*sprite, 0, 0.5f).onComplete([&] { done = true; });
    frames(1);
    rt.scenes().destroy(sprite);
    // One second is twice the tween's length, so a completion that was still pending would have
    // shown up.
    frames(10);
    EXPECT_FALSE(h.isActive());
    EXPECT_FALSE(done);
    EXPECT_EQ(o->getComponent<SpriteRenderer>(), nullptr);
}

} // namespace

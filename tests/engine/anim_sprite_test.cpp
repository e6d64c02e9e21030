/*
 * Plays an animation clip parsed from JSON and checks what each frame leaves on a child object's
 * renderer. The clip's path names the child of the object that holds the animator. The installers
 * run before the clip and the animator are made, and Rebind at the end must give the renderer back
 * its earlier values.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/install.h"
#include "engine/render/install.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"

namespace stage {
namespace {

// The animator writes a SpriteRenderer's "sprite" and "color" through the field table.
TEST(AnimSprite, SpriteKeysSwitchTheSpriteAndColourIsInterpolated) {
    Runtime rt;
    rt.paths.addRoot(PLAYHOUSE_SOURCE_CONTENT_DIR);
    installAnimation(rt);
    installSpriteLoader(rt);
    SceneObject* lamp = rt.scenes().createObject("Lamp");
    SceneObject* bulb = rt.scenes().createObject("Bulb", &lamp->transform());
    auto* sr = bulb->addComponent<SpriteRenderer>();
    sr->color = {1, 1, 1, 1};
    std::string err;
    auto clip = parseAnimationClip(nlohmann::json::parse(R"({"name": "Blink", "length": 1, "loop": true, "curves": [
        {"path": "Bulb", "property": "sprite", "keys": [{"time": 0, "value": "art/sample/circle.svg"},
                                                         {"time": 0.5, "value": "art/sample/star.svg"}]},
        {"path": "Bulb", "property": "color", "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 1, "value": [0, 0, 0, 0]}]}]})"),
                                   "anim/blink.json", err);
    ASSERT_TRUE(clip) << err;
    auto* a = lamp->addComponent<Animator>();
    a->clips = {clip};
    a->Play("Blink");

    rt.frame(0.25f);
    ASSERT_TRUE(sr->sprite);
    EXPECT_EQ(sr->sprite->path, "art/sample/circle.svg");
    // A quarter of the way from white to zero leaves 0.75 in each channel. The first colour key
    // has no alpha, and the 0.75 found there shows that it counts as 1.
    EXPECT_EQ(sr->color, (Color{0.75f, 0.75f, 0.75f, 0.75f}));
    // This lands on t = 0.5 exactly, so a sprite key takes effect at its own time, not after it.
    rt.frame(0.25f);
    EXPECT_EQ(sr->sprite->path, "art/sample/star.svg");
    rt.frame(0.5f);  // t = 1.0: the next pass starts on the first key again
    EXPECT_EQ(sr->sprite->path, "art/sample/circle.svg");

    a->Rebind();
    EXPECT_FALSE(sr->sprite) << "the renderer had no sprite before the clip";
    EXPECT_EQ(sr->color, (Color{1, 1, 1, 1}));
    EXPECT_TRUE(rt.log.lines().empty()) << rt.log.lines().front();
}

} // namespace
} // namespace stage

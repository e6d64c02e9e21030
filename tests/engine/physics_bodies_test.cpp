/*
 * Checks that rigid bodies move and turn the transforms of their objects, that colliders follow
 * those transforms, and that both kinds of component load from scene text. A test builds a small
 * scene, runs whole frames of 0.02 s, which is one physics step each, and then reads the transform
 * or queries the world for overlaps. The last test runs the same components in a runtime without a
 * physics world, where they must do no harm.
 */
#include <gtest/gtest.h>

#include "engine/content/scene_loader.h"
#include "tests/engine/physics_test_support.h"

using namespace stage;

namespace {

// Twenty-five steps last 0.5 s, so the expected values are half the speed added to the start. At
// 90 degrees per second, 10 + 45 = 55; at -400, 10 - 200 = -190, which wraps to 170. The velocity
// (1, -2) takes (1, 1) to (1.5, 0).
TEST(PhysicsBodies, VelocitiesMoveAndTurnTheTransformPerStep) {
    struct Case {
        const char* what;
        float angularVelocity;
        Vec2 velocity;
        float gravityScale;
        bool isKinematic;
        bool enabled;
        float timeScale;
        float expectRotation;  // after 25 frames of 0.02 s, from 10 degrees
        Vec2 expectPosition;   // from (1, 1)
    };
    // Gravity over 25 steps of semi-implicit Euler: y -= 9.81 * 0.02^2 * (1 + ... + 25).
    const float fall = 9.81f * 0.0004f * 325;
    const Case cases[] = {
        {"turns counter-clockwise", 90, {0, 0}, 0, false, true, 1, 55, {1, 1}},
        {"turns clockwise and wraps past -180", -400, {0, 0}, 0, false, true, 1, 170, {1, 1}},
        {"moves by its velocity", 0, {1, -2}, 0, false, true, 1, 10, {1.5f, 0}},
        {"falls with a gravity scale", 0, {0, 0}, 1, false, true, 1, 10, {1, 1 - fall}},
        {"kinematic ignores gravity", 0, {0, 0}, 1, true, true, 1, 10, {1, 1}},
        {"disabled does nothing", 90, {1, 0}, 0, false, false, 1, 10, {1, 1}},
        {"time scale 0 does nothing", 90, {1, 0}, 0, false, true, 0, 10, {1, 1}},
    };
    for (const auto& c : cases) {
        PhysicsScene s;
        auto* o = s.object("Wheel", {1, 1});
        o->transform().setRotation(10);
        auto* rb = o->addComponent<Rigidbody2D>();
        rb->angularVelocity = c.angularVelocity;
        rb->velocity = c.velocity;
        rb->gravityScale = c.gravityScale;
        rb->isKinematic = c.isKinematic;
        // Speed and velocity are set even for the disabled body, so that the enabled flag alone
        // keeps it still.
        rb->setEnabled(c.enabled);
        s.rt.clock.timeScale = c.timeScale;
        for (int i = 0; i < 25; ++i) s.rt.frame(0.02f);
        EXPECT_NEAR(o->transform().rotation(), c.expectRotation, 1e-3f) << c.what;
        EXPECT_NEAR(o->transform().position().x, c.expectPosition.x, 1e-4f) << c.what;
        EXPECT_NEAR(o->transform().position().y, c.expectPosition.y, 1e-4f) << c.what;
    }
}

// The child's body spins by itself while its place comes from the parent. Ten steps at 100 degrees
// per second give 20 degrees, and the car at x = 1 plus the local offset 1 puts the tyre at x = 2.
TEST(PhysicsBodies, ChildWheelTurnsWhileItsParentIsMovedByItsTransform) {
    PhysicsScene s;
    auto* car = s.object("Car", {0, 0});
    auto* tyre = s.rt.scenes().createObject("Tyre", &car->transform());
    tyre->transform().setLocalPosition({1, 0, 0});
    tyre->addComponent<CircleCollider2D>()->setRadius(0.25f);
    tyre->addComponent<Rigidbody2D>()->angularVelocity = 100;
    for (int k = 1; k <= 10; ++k) {
        // The parent is moved before the frame, so the step has to take over the new place and not
        // restore the one the body had earlier.
        car->transform().setPosition({0.1f * k, 0, 0});
        s.rt.frame(0.02f);
    }
    EXPECT_NEAR(tyre->transform().rotation(), 20, 1e-3f);
    EXPECT_NEAR(tyre->transform().position().x, 2, 1e-4f);
    // The collider is where the tyre is now.
    auto found = s.world->overlapCircleAll({2, 0}, 0.01f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->object().name, "Tyre");
}

TEST(PhysicsBodies, ComponentsLoadFromSceneFiles) {
    PhysicsScene s;
    std::optional<ContentError> err;
    auto scene = SceneLoader(s.rt).loadText(R"({"objects": [
        {"name": "Door", "position": [2, 0], "components": [
            {"type": "BoxCollider2D", "size": [2.54, 5], "offset": [0.5, 0], "isTrigger": true}]},
        {"name": "Ball", "components": [
            {"type": "CircleCollider2D", "radius": 0.25, "enabled": false},
            {"type": "Rigidbody2D", "angularVelocity": 200, "velocity": [1, 0], "gravityScale": 0.5, "isKinematic": true}]}]})",
                                            "fixture.json", "Fixture", err);
    ASSERT_TRUE(scene) << err->text();
    s.rt.scenes().install(std::move(scene));
    // Two colliders are loaded but one is counted, because the ball's circle is disabled in the
    // scene text.
    EXPECT_EQ(s.world->colliderCount(), 1u);
    auto* door = s.rt.scenes().find("Door")->getComponent<BoxCollider2D>();
    ASSERT_TRUE(door);
    EXPECT_EQ(door->size(), Vec2(2.54f, 5));
    EXPECT_TRUE(door->isTrigger());
    // The door's centre is at 2 + 0.5 = 2.5 and half its width is 1.27, so the probe sits on its
    // right edge at 3.77. It finds the door only if both size and offset were applied.
    EXPECT_EQ(s.world->overlapCircleAll({2.5f + 1.27f, 0}, 0.001f).size(), 1u);
    auto* rb = s.rt.scenes().find("Ball")->getComponent<Rigidbody2D>();
    ASSERT_TRUE(rb);
    EXPECT_FLOAT_EQ(rb->angularVelocity, 200);
    EXPECT_TRUE(rb->isKinematic);
    // Bad data names the file and the field.
    auto bad = SceneLoader(s.rt).loadText(
        R"({"objects": [{"name": "X", "components": [{"type": "CircleCollider2D", "radius": "big"}]}]})",
        "bad.json", "Bad", err);
    EXPECT_FALSE(bad);
    ASSERT_TRUE(err);
    EXPECT_NE(err->text().find("bad.json"), std::string::npos);
    EXPECT_NE(err->text().find("radius"), std::string::npos);
}

// Bounds come from the collider's own size, so a 2 by 2 box has half-extents of 1 even though no
// world holds it.
TEST(PhysicsBodies, CollidersWorkWithoutAPhysicsWorld) {
    Runtime rt;
    auto* o = rt.scenes().createObject("Lonely");
    auto* b = o->addComponent<BoxCollider2D>();
    b->setSize({2, 2});
    o->addComponent<Rigidbody2D>()->angularVelocity = 90;
    rt.frame(0.02f);
    EXPECT_EQ(o->transform().rotation(), 0);  // nothing moves it
    EXPECT_EQ(b->bounds().extents, Vec3(1, 1, 0));
    b->setEnabled(false);
    rt.scenes().destroy(o);
    // Destroying is put off to the end of a frame, so this frame is what carries out the removal
    // without a world.
    rt.frame(0.02f);
}

} // namespace

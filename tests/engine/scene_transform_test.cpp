/*
 * Checks the geometry and tree rules of transforms, and that weak references notice destruction.
 * World values are read back after local ones are set, and again after an object changes parent,
 * with a tolerance because the sums go through rotations. The last tests use exact comparisons for
 * sibling order, path lookup and handles.
 */
#include <gtest/gtest.h>

#include "engine/runtime.h"

using namespace stage;

namespace {

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, WorldValuesComposeThroughParents) {
    Runtime rt;
    auto* p = rt.scenes().createObject("P");
    auto* c = rt.scenes().createObject("C", &p->transform());
    // Scale applies first, then rotation, then position: the child's (1, 0) becomes (2, 0), turns
    // into (0, 2) and lands on (2, 3).
    p->transform().setLocalPosition({2, 1, 0});
    p->transform().setLocalRotation(90);
    p->transform().setLocalScale({2, 3, 1});
    c->transform().setLocalPosition({1, 0, 0});
    // x axis of the parent points up after 90 degrees, scaled by 2.
    expectNear(c->transform().position(), {2, 3, 0});
    EXPECT_NEAR(c->transform().rotation(), 90, 1e-4);
    // Setting a world position has to undo the parent in reverse: (0, 0) less (2, 1) is (-2, -1),
    // turned back to (-1, 2), divided by (2, 3) to about (-0.5, 0.67).
    c->transform().setPosition({0, 0, 0});
    expectNear(c->transform().position(), {0, 0, 0});
}

struct ReparentCase { const char* what; Vec3 parentPos; float parentRot; Vec3 parentScale; Vec3 childWorld; float childRot; Vec3 childScale; };

class ReparentKeepsWorld : public ::testing::TestWithParam<ReparentCase> {};

TEST_P(ReparentKeepsWorld, UnderRotationAndNonUniformScale) {
    const auto& k = GetParam();
    Runtime rt;
    auto* parent = rt.scenes().createObject("Parent");
    parent->transform().setLocalPosition(k.parentPos);
    parent->transform().setLocalRotation(k.parentRot);
    parent->transform().setLocalScale(k.parentScale);
    // Made without a parent, so the local values set next are also its world values.
    auto* child = rt.scenes().createObject("Child");
    child->transform().setLocalPosition(k.childWorld);
    child->transform().setLocalRotation(k.childRot);
    child->transform().setLocalScale(k.childScale);

    // Reparenting rewrites the local values to hold the world ones. In "non-uniform", the parent's
    // scale (2, 0.5) gives the child local position (0.5, 2) and local scale (0.5, 2).
    ASSERT_TRUE(child->transform().setParent(&parent->transform()));
    expectNear(child->transform().position(), k.childWorld);
    // Compares the wrapped difference, as equal directions may be a full turn apart in degrees.
    EXPECT_NEAR(wrapAngle(child->transform().rotation() - k.childRot), 0, 1e-3);
    expectNear(child->transform().lossyScale(), k.childScale);

    // Back at the root, local and world are the same again, so errors from the round trip would
    // show here.
    ASSERT_TRUE(child->transform().setParent(nullptr));
    expectNear(child->transform().localPosition(), k.childWorld);
    expectNear(child->transform().localScale(), k.childScale);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReparentKeepsWorld, ::testing::Values(
    ReparentCase{"plain", {1, 2, 0}, 0, {1, 1, 1}, {3, -1, 0}, 0, {1, 1, 1}},
    ReparentCase{"rotated", {-2, 0.5f, 0}, 37, {1, 1, 1}, {4, 4, 0}, 10, {1, 1, 1}},
    ReparentCase{"non-uniform", {0, 0, 0}, 0, {2, 0.5f, 1}, {1, 1, 0}, 0, {1, 1, 1}},
    ReparentCase{"rotated and non-uniform", {3, -2, 0}, 120, {1.5f, 0.25f, 1}, {-1, 5, 0}, -45, {0.7f, 2, 1}},
    ReparentCase{"mirrored", {1, 1, 0}, 30, {-1, 2, 1}, {2, 0, 0}, 0, {1, 1, 1}}));

TEST(Transform, SiblingOrderAndCyclesAndFind) {
    Runtime rt;
    auto* p = rt.scenes().createObject("P");
    auto* a = rt.scenes().createObject("A", &p->transform());
    auto* b = rt.scenes().createObject("B", &p->transform());
    auto* c = rt.scenes().createObject("C", &p->transform());
    // A, B, C becomes C, A, B, which puts A at 1; moving B to the front then gives B, C, A.
    c->transform().setSiblingIndex(0);
    EXPECT_EQ(p->transform().child(0), &c->transform());
    EXPECT_EQ(a->transform().siblingIndex(), 1);
    b->transform().setAsFirstSibling();
    EXPECT_EQ(b->transform().siblingIndex(), 0);
    // Refusal must leave the tree as it was: the lookups and the path below still find A under P.
    EXPECT_FALSE(p->transform().setParent(&a->transform())) << "a parent under its own child is refused";
    auto* leaf = rt.scenes().createObject("Leaf", &a->transform());
    EXPECT_EQ(p->transform().find("A/Leaf"), &leaf->transform());
    EXPECT_EQ(p->transform().find("A/Nope"), nullptr);
    EXPECT_EQ(leaf->transform().path(), "P/A/Leaf");
}

TEST(WeakHandles, ReadAsNoneAfterDestroyAndSceneChange) {
    Runtime rt;
    auto* o = rt.scenes().createObject("O");
    Ref<SceneObject> ro(o);
    Ref<Transform> none;
    rt.scenes().destroy(o);
    rt.frame(0.02f);
    EXPECT_FALSE(ro);
    EXPECT_EQ(ro.get(), nullptr);

    auto* k = rt.scenes().createObject("K");
    Ref<SceneObject> rk(k);
    // Installing a scene destroys the old objects at once, so the handle is empty without a frame
    // in between.
    rt.scenes().install(std::make_unique<Scene>("Next"));
    EXPECT_FALSE(rk) << "objects of an unloaded scene are gone";
    EXPECT_EQ(rt.scenes().activeSceneName(), "Next");
}

} // namespace

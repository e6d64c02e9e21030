/*
 * Checks the spatial queries of the physics world: circle and point overlaps, ray casts, presses
 * and collider outlines. A test builds its own PhysicsScene, places named colliders and compares
 * the names, distances or counts that come back, so no state passes from one test to another.
 * Queries follow straight after a change to a transform or collider, with no frame in between; the
 * one frame that is run lets a destroy take effect. Overlap results are expected in creation
 * order, ray hits by distance and then by creation order.
 */
#include <gtest/gtest.h>

#include <limits>

#include "tests/engine/physics_test_support.h"

using namespace stage;

namespace {

using Names = std::vector<std::string>;

// A circle query against one box placed by position, rotation, scale, size and offset.
struct CircleCase {
    // Printed when the case fails, since the loop gives no other hint which row it was.
    const char* what;
    Vec2 boxAt;
    float rotation;
    Vec2 scale;
    // Size before scaling: the half width in the world is size.x * scale.x / 2, so {1, 1} under
    // scale {2, 1} reaches 1 to each side.
    Vec2 size;
    // In the object's local space, so the object's scale multiplies it too.
    Vec2 offset;
    Vec2 center;
    float radius;
    bool found;
};

TEST(PhysicsQueries, CircleAgainstOneBox) {
    // The rows fill the fields by position, so the field order of CircleCase must not change. Near
    // the corner, the centre (1.4, 0.9) is 0.4 away from the corner (1, 0.5) on both axes, which
    // makes 0.566 and exceeds the radius 0.5, although the circle's bounding square does overlap
    // the box. In the offset rows the box centre is 1 + 1 * 2 = 3 and its half width 1, so its
    // edge is at 4 and a circle of 0.5 touches it from 4.5.
    const CircleCase cases[] = {
        // Touching counts: a circle whose edge lies exactly on the box's edge overlaps it.
        {"touching the right edge", {0, 0}, 0, {1, 1}, {2, 1}, {0, 0}, {1.5f, 0}, 0.5f, true},
        {"just outside the right edge", {0, 0}, 0, {1, 1}, {2, 1}, {0, 0}, {1.501f, 0}, 0.5f, false},
        {"touching the top edge", {0, 0}, 0, {1, 1}, {2, 1}, {0, 0}, {0, 1.0f}, 0.5f, true},
        {"just above the top edge", {0, 0}, 0, {1, 1}, {2, 1}, {0, 0}, {0, 1.002f}, 0.5f, false},
        {"centre inside", {0, 0}, 0, {1, 1}, {2, 1}, {0, 0}, {0.2f, 0.1f}, 0.01f, true},
        {"near a corner, outside", {0, 0}, 0, {1, 1}, {2, 1}, {0, 0}, {1.4f, 0.9f}, 0.5f, false},
        {"world scale stretches the box", {0, 0}, 0, {2, 1}, {1, 1}, {0, 0}, {1.5f, 0}, 0.5f, true},
        {"world scale, just outside", {0, 0}, 0, {2, 1}, {1, 1}, {0, 0}, {1.51f, 0}, 0.5f, false},
        {"rotation turns the box", {0, 0}, 90, {1, 1}, {2, 1}, {0, 0}, {0, 1.5f}, 0.5f, true},
        {"rotation, beside the turned box", {0, 0}, 90, {1, 1}, {2, 1}, {0, 0}, {1.2f, 0}, 0.5f, false},
        {"offset is scaled with the object", {1, 0}, 0, {2, 2}, {1, 1}, {1, 0}, {4.5f, 0}, 0.5f, true},
        {"offset, beyond the moved box", {1, 0}, 0, {2, 2}, {1, 1}, {1, 0}, {4.52f, 0}, 0.5f, false},
    };
    for (const auto& c : cases) {
        // A new scene for each case, so the result can hold one box at most and its size says
        // found or not.
        PhysicsScene s;
        auto* b = s.box("Box", c.boxAt, c.size);
        b->setOffset(c.offset);
        b->transform().setRotation(c.rotation);
        b->transform().setLocalScale({c.scale.x, c.scale.y, 1});
        EXPECT_EQ(s.circleNames(c.center, c.radius).size(), c.found ? 1u : 0u) << c.what;
    }
}

// The radii add up to 1 + 0.5 = 1.5, which still counts as touching; a gap of 0.002 does not.
TEST(PhysicsQueries, CircleAgainstCircleTouchingAndApart) {
    PhysicsScene s;
    s.circle("C", {0, 0}, 1);
    EXPECT_EQ(s.circleNames({1.5f, 0}, 0.5f), Names{"C"});
    EXPECT_TRUE(s.circleNames({1.502f, 0}, 0.5f).empty());
}

// A row of colliders along the x axis. From the origin a ray to the right starts inside A, then
// enters B at 2.5, C at 5.5 and Far at 19999.
struct RayScene : PhysicsScene {
    RayScene() {
        box("A", {0, 0});             // x in [-0.5, 0.5]
        circle("C", {6, 0}, 0.5f);    // created before B: ties and order must not follow creation
        box("B", {3, 0});             // x in [2.5, 3.5]
        circle("Far", {20000, 0}, 1);
    }
};

TEST(PhysicsQueries, RayHitsNearestFirstAndTheColliderHoldingItsStart) {
    RayScene s;
    auto hits = s.world->raycastAll({0, 0}, {1, 0});
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].collider->object().name, "A");
    // The start lies inside A, so the hit is reported at the start itself with distance 0, not
    // where the ray leaves the box at 0.5.
    EXPECT_FLOAT_EQ(hits[0].distance, 0);
    EXPECT_EQ(hits[0].point, Vec2(0, 0));
    EXPECT_EQ(hits[1].collider->object().name, "B");
    EXPECT_NEAR(hits[1].distance, 2.5f, 1e-4f);
    EXPECT_NEAR(hits[1].point.x, 2.5f, 1e-4f);
    // The normal points out of the face that was hit, against the ray: B is entered through its
    // left side.
    EXPECT_NEAR(hits[1].normal.x, -1, 1e-5f);
    EXPECT_EQ(hits[2].collider->object().name, "C");
    EXPECT_NEAR(hits[2].distance, 5.5f, 1e-4f);
    // "Unlimited" reaches a circle far away (Box2D loses circles on absurdly long rays).
    EXPECT_EQ(hits[3].collider->object().name, "Far");
    // 20000 - 1. The tolerance is wider here because neighbouring floats of this size are about
    // 0.002 apart.
    EXPECT_NEAR(hits[3].distance, 19999, 0.01f);
}

TEST(PhysicsQueries, RayLengthDirectionAndStartOutside) {
    RayScene s;
    auto names = [&](Vec2 from, Vec2 dir, float dist) {
        Names out;
        for (auto& h : s.world->raycastAll(from, dir, dist)) out.push_back(h.collider->object().name);
        return out;
    };
    // A length of 3 passes B's near side at 2.5 but ends before C at 5.5; the 2.4 below stops just
    // short of B.
    EXPECT_EQ(names({0, 0}, {1, 0}, 3), (Names{"A", "B"}));
    EXPECT_EQ(names({0, 0}, {1, 0}, 2.4f), (Names{"A"}));
    EXPECT_EQ(names({-5, 0}, {1, 0}, kUnlimitedDistance), (Names{"A", "B", "C", "Far"}));
    // Going left from 10, C is met at 3.5, B at 6.5 and A at 9.5, while Far lies behind the start.
    EXPECT_EQ(names({10, 0}, {-1, 0}, kUnlimitedDistance), (Names{"C", "B", "A"}));
    // A zero direction points nowhere, so even A, which holds the start, is not reported.
    EXPECT_TRUE(names({0, 0}, {0, 0}, kUnlimitedDistance).empty());
    // The direction's length does not scale the distance: hits are in world units.
    auto down = s.world->raycastAll({3, 10}, {0, -3});
    // From y = 10 down to B's top at 0.5 is 9.5. Counted in lengths of the direction it would be
    // about 3.17.
    ASSERT_EQ(down.size(), 1u);
    EXPECT_NEAR(down[0].distance, 9.5f, 1e-4f);
    EXPECT_NEAR(down[0].normal.y, 1, 1e-5f);
}

TEST(PhysicsQueries, ResultsComeInCreationOrderEvenAfterReenabling) {
    PhysicsScene s;
    auto* first = s.box("First", {0.3f, 0});
    s.circle("Second", {-0.3f, 0});
    s.box("Third", {0, 0.3f});
    EXPECT_EQ(s.circleNames({0, 0}, 0.1f), (Names{"First", "Second", "Third"}));
    // Switching a collider off and on must not send it to the end of the results.
    first->setEnabled(false);
    first->setEnabled(true);
    EXPECT_EQ(s.circleNames({0, 0}, 0.1f), (Names{"First", "Second", "Third"}));
    // Equal distances on a ray: creation order too.
    s.box("Twin", {3, 0});
    s.box("Twin2", {3, 0});
    // The ray ends at x = 10 - 8 = 2: it reaches the twins' right side at 3.5, but not First,
    // whose right side is at 0.8. That leaves exactly the two equal distances of 6.5.
    auto hits = s.world->raycastAll({10, 0}, {-1, 0}, 8);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider->object().name, "Twin");
}

TEST(PhysicsQueries, LayerFilter) {
    PhysicsScene s;
    s.box("Plain", {0, 0});
    s.box("Ignored", {0, 0})->object().setLayerByName("Ignore Raycast");
    s.box("Item", {0, 0})->object().setLayerByName("InteractableObject");
    const Project& p = s.rt.project;
    // With no mask given, the "Ignore Raycast" layer is left out, for circles here and for rays
    // below. It has to be named, or everything asked for, to be found.
    EXPECT_EQ(s.circleNames({0, 0}, 0.1f), (Names{"Plain", "Item"}));
    EXPECT_EQ(s.circleNames({0, 0}, 0.1f, LayerMask::named(p, "InteractableObject")), (Names{"Item"}));
    EXPECT_EQ(s.circleNames({0, 0}, 0.1f, LayerMask::named(p, "Ignore Raycast")), (Names{"Ignored"}));
    // An unknown layer name gives a mask that matches nothing, rather than falling back to the
    // default.
    EXPECT_TRUE(s.circleNames({0, 0}, 0.1f, LayerMask::named(p, "NoSuchLayer")).empty());
    EXPECT_EQ(s.circleNames({0, 0}, 0.1f, LayerMask::everything()).size(), 3u);
    EXPECT_EQ(s.world->raycastAll({0, -5}, {0, 1}).size(), 2u);
    EXPECT_EQ(s.world->raycastAll({0, -5}, {0, 1}, kUnlimitedDistance, LayerMask::named(p, "InteractableObject")).size(), 1u);
}

TEST(PhysicsQueries, DisabledAndInactiveNeverFoundTriggersAre) {
    PhysicsScene s;
    s.box("On", {0, 0});
    auto* off = s.box("Off", {0, 0});
    off->setEnabled(false);
    s.box("Hidden", {0, 0})->object().setActive(false);
    auto* parent = s.object("Parent", {0, 0});
    auto* child = s.rt.scenes().createObject("Child", &parent->transform());
    child->addComponent<CircleCollider2D>();
    parent->setActive(false);
    s.box("Trigger", {0, 0})->setTrigger(true);
    auto* late = s.object("Late", {0, 0});

    // Asks the same spot with a circle, a point and a ray and expects the same colliders from
    // each. Circle and point share creation order, so they are compared as they come; the ray
    // sorts by distance, so both lists are sorted before that comparison. The unsorted point list
    // is returned, which lets the callers check the order as well.
    auto all = [&] {
        Names circle = s.circleNames({0, 0}, 0.2f);
        Names ray, point;
        for (auto& h : s.world->raycastAll({0, -3}, {0, 1})) ray.push_back(h.collider->object().name);
        std::vector<Collider2D*> found;
        s.world->overlapPointAll(found, {0, 0});
        for (auto* c : found) point.push_back(c->object().name);
        EXPECT_EQ(circle, point);
        std::sort(ray.begin(), ray.end());
        std::sort(circle.begin(), circle.end());
        EXPECT_EQ(circle, ray);
        return point;
    };
    // Hidden is inactive itself and Child through its parent; both count as absent.
    EXPECT_EQ(all(), (Names{"On", "Trigger"}));

    off->setEnabled(true);
    parent->setActive(true);
    late->addComponent<BoxCollider2D>();  // added at run time: found at once
    // Child stands before Trigger although it became active later: the place in the order comes
    // from creation, not from activation.
    EXPECT_EQ(all(), (Names{"On", "Off", "Child", "Trigger", "Late"}));

    off->setEnabled(false);
    s.rt.scenes().destroy(late->getComponent<BoxCollider2D>());
    s.rt.frame(0.02f);  // destroys apply at the end of the frame
    EXPECT_EQ(all(), (Names{"On", "Child", "Trigger"}));
}

TEST(PhysicsQueries, SeeMovesAndResizesAtOnce) {
    PhysicsScene s;
    auto* b = s.box("Mover", {0, 0});
    ASSERT_EQ(s.circleNames({0, 0}, 0.1f).size(), 1u);
    b->transform().setPosition({10, 0, 0});
    EXPECT_TRUE(s.circleNames({0, 0}, 0.1f).empty());
    EXPECT_EQ(s.circleNames({10, 0}, 0.1f).size(), 1u);
    // 30 wide around x = 10 spans -5 to 25, so the box covers the origin again without having
    // moved.
    b->setSize({30, 1});  // the door case: a collider reshaped by code
    EXPECT_EQ(s.circleNames({0, 0}, 0.1f).size(), 1u);
    Bounds bb = b->bounds();
    // Extents are half sizes: 30 / 2.
    EXPECT_NEAR(bb.extents.x, 15, 1e-5f);
    EXPECT_NEAR(bb.center.x, 10, 1e-5f);
}

// A collider on a child of a child: every change up the hierarchy moves it, and a query right
// after the change sees it (the world hears of changes through the transforms it watches).
TEST(PhysicsQueries, SeeChangesUpTheHierarchyAtOnce) {
    // The members are initialised in the order they are declared, and each object needs the scene
    // or the parent above it, so the order must stay. The constructor then puts the leaf at local
    // (2, 0), which is also its world position while its parents are at rest.
    struct Rig {
        PhysicsScene s;
        SceneObject* top = s.object("Top", {0, 0});
        SceneObject* middle = s.rt.scenes().createObject("Middle", &top->transform());
        SceneObject* leaf = s.rt.scenes().createObject("Leaf", &middle->transform());
        CircleCollider2D* ball = leaf->addComponent<CircleCollider2D>();
        SceneObject* elsewhere = s.object("Elsewhere", {-20, 5});
        Rig() {
            leaf->transform().setLocalPosition({2, 0, 0});
            ball->setRadius(0.2f);
        }
    };
    struct Case {
        const char* what;
        // A plain function pointer, which the lambdas convert to because they capture nothing.
        void (*change)(Rig&);
        Vec2 nowAt;
    };
    // The leaf starts at (2, 0). Moving the top by (5, 5) gives (7, 5), a quarter turn gives (0,
    // 2), and a middle scaled by 3 gives 2 * 3 = 6. The new parent is at (-20, 5) and the local
    // pose is kept (false), hence (-18, 5). The ball's new place must not cover (2, 0), as the
    // loop expects that spot to be empty.
    const Case cases[] = {
        {"top moved", [](Rig& r) { r.top->transform().setPosition({5, 5, 0}); }, {7, 5}},
        {"top turned", [](Rig& r) { r.top->transform().setLocalRotation(90); }, {0, 2}},
        {"middle scaled", [](Rig& r) { r.middle->transform().setLocalScale({3, 3, 1}); }, {6, 0}},
        {"middle moved under another parent",
         [](Rig& r) { r.middle->transform().setParent(&r.elsewhere->transform(), false); }, {-18, 5}},
        {"moved twice, its pose read in between",
         [](Rig& r) {
             // Reading the pose between the two moves must not keep the second one from reaching
             // the world: the ball belongs at 3 + 2 = 5, not at 1 + 2 = 3.
             r.top->transform().setPosition({1, 0, 0});
             (void)r.leaf->transform().localToWorld();
             (void)r.leaf->transform().position();
             r.top->transform().setPosition({3, 0, 0});
         },
         {5, 0}},
        {"offset set", [](Rig& r) { r.ball->setOffset({0, 4}); }, {2, 4}},
    };
    for (const auto& c : cases) {
        Rig rig;
        // This query also makes the world deal with the old pose first, so the change is tested
        // against a world already in use and not one that has yet to look.
        ASSERT_EQ(rig.s.circleNames({2, 0}, 0.05f), Names{"Leaf"}) << c.what;
        c.change(rig);
        EXPECT_EQ(rig.s.circleNames(c.nowAt, 0.05f), Names{"Leaf"}) << c.what;
        EXPECT_TRUE(rig.s.circleNames({2, 0}, 0.05f).empty()) << c.what << ": still found where it was";
    }
    // Kept out of the table because a grown ball still covers its old place. It now reaches 2 + 3
    // = 5 instead of 2.2, so 4.5 is inside.
    Rig grown;
    grown.ball->setRadius(3);
    EXPECT_EQ(grown.s.circleNames({4.5f, 0}, 0.05f), Names{"Leaf"}) << "radius set";
}

// Input far off the world, or not a number, finds nothing and keeps every computation finite
// (a ray from 1e30 used to make a segment of NaN, which Box2D asserts on); a collider that
// leaves the world is out of every query until it is back, and the unlimited rays of the room
// keep their length and their precision meanwhile.
TEST(PhysicsQueries, FarOffAndNonFiniteInputFindsNothing) {
    PhysicsScene s;
    s.box("Floor", {0, -4}, {30, 1});
    auto* cup = s.box("Cup", {0, 0});
    constexpr float far = 1e30f, nan = std::numeric_limits<float>::quiet_NaN();

    EXPECT_TRUE(s.circleNames({far, far}, 0.1f).empty());
    EXPECT_TRUE(s.world->raycastAll({far, far}, {0, -1}).empty());
    EXPECT_TRUE(s.world->raycastAll({0, far}, {0, -1}).empty()) << "a ray that starts outside the world finds nothing";
    std::vector<Collider2D*> points;
    s.world->overlapPointAll(points, {far, 0});
    EXPECT_TRUE(points.empty());
    // The square of 1e30 is beyond the range of a float, so a length computed that way would be
    // infinite. The hits must still be Cup at 3 - 0.5 = 2.5 and Floor behind it.
    auto down = s.world->raycastAll({0, 3}, {0, -far});
    ASSERT_EQ(down.size(), 2u) << "a very long direction is still a direction";
    EXPECT_FLOAT_EQ(down[0].distance, 2.5f);
    // Counts the log lines that contain the text.
    auto said = [&](const char* what) {
        int n = 0;
        for (const auto& line : s.rt.log.lines()) n += line.find(what) != std::string::npos;
        return n;
    };
    // Counted before the first NaN is passed in, so it speaks for the far input alone.
    EXPECT_EQ(said("physics:"), 0) << "far input is no fault";

    EXPECT_TRUE(s.circleNames({nan, 0}, 0.1f).empty());
    EXPECT_TRUE(s.circleNames({0, 0}, nan).empty());
    EXPECT_TRUE(s.world->raycastAll({0, 3}, {nan, -1}).empty());
    // Three queries received a NaN, as centre, radius and direction, yet the log has one line.
    EXPECT_EQ(said("not a finite number"), 1) << "said once";

    cup->transform().setPosition({far, far, 0});
    // Asked exactly where the cup now is: being outside the world outweighs the overlap.
    EXPECT_TRUE(s.circleNames({far, far}, 1).empty());
    down = s.world->raycastAll({0, 3}, {0, -1});
    ASSERT_EQ(down.size(), 1u);
    // Only Floor is left, its top at -4 + 0.5 = -3.5, and 3 + 3.5 = 6.5.
    EXPECT_FLOAT_EQ(down[0].distance, 6.5f) << "the room's rays keep their length";
    cup->transform().setPosition({0, 0, 0});
    EXPECT_EQ(s.circleNames({0, 0}, 0.1f), Names{"Cup"}) << "back in the world";
    EXPECT_EQ(said("outside the world"), 1);
}

// Records presses.
struct PressLog : Component {
    int presses = 0;
    void onPress() override { ++presses; }
};

TEST(PhysicsQueries, PressGoesToTheNearestObjectUnderThePoint) {
    PhysicsScene s;
    auto* back = s.box("Back", {0, 0});
    auto* front = s.box("Front", {0, 0});
    auto* ignored = s.box("Ignored", {0, 0});
    ignored->object().setLayerByName("Ignore Raycast");
    // Nearest means the lowest z. This box would win at -5, but its layer keeps it out of presses
    // too.
    ignored->transform().setPosition({0, 0, -5});
    // Front was created after Back, so it can win only by its z, not by creation order.
    front->transform().setPosition({0, 0, -1});
    auto* backLog = back->object().addComponent<PressLog>();
    auto* frontLog = front->object().addComponent<PressLog>();
    // A second log on the same object, switched off: a press reaches the enabled components only.
    auto* frontOff = front->object().addComponent<PressLog>();
    frontOff->setEnabled(false);

    // The call delivers onPress to the object's components and also returns the collider it chose,
    // or null when there is none under the point.
    EXPECT_EQ(s.world->pressAt({0.2f, 0.2f}), front);
    EXPECT_EQ(frontLog->presses, 1);
    EXPECT_EQ(frontOff->presses, 0);
    EXPECT_EQ(backLog->presses, 0);
    EXPECT_EQ(s.world->pressAt({3, 3}), nullptr);
    // With the front collider off, the press falls through to the next one behind it.
    front->setEnabled(false);
    EXPECT_EQ(s.world->pressAt({0.2f, 0.2f}), back);
    EXPECT_EQ(backLog->presses, 1);
}

TEST(PhysicsQueries, OutlinesFollowTheWorldShape) {
    PhysicsScene s;
    auto* b = s.box("Box", {1, 2}, {2, 1});
    b->transform().setRotation(90);
    // A circle stays a circle under uneven scale: the radius follows the 3 of the x axis, 0.5 * 3
    // = 1.5, and is not squashed by the 1 of the y axis.
    s.circle("Ball", {5, 0}, 0.5f)->transform().setLocalScale({3, 1, 1});
    std::vector<ColliderOutline> out;
    s.world->collectOutlines(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_FALSE(out[0].isCircle);
    // Turned by 90 degrees: the 2-wide box now spans y in [1, 3] and x in [0.5, 1.5].
    for (Vec2 p : out[0].corners) {
        // Distances from the centre (1, 2) are compared without their sign, so the order of the
        // corners does not matter.
        EXPECT_NEAR(std::fabs(p.x - 1), 0.5f, 1e-5f);
        EXPECT_NEAR(std::fabs(p.y - 2), 1.0f, 1e-5f);
    }
    EXPECT_TRUE(out[1].isCircle);
    EXPECT_EQ(out[1].center, Vec2(5, 0));
    EXPECT_FLOAT_EQ(out[1].radius, 1.5f);
}

} // namespace

/*
 * Checks which contact events colliders deliver, how often and in what order, while they cross,
 * pause, change kind or disappear. Listener components append short entries to one shared journal,
 * made of the listener's name, the kind of event and the other object's name, so the journal
 * records the order across objects as well. Kinds that start with t are trigger events. A test
 * sets up boxes, runs frames of fixed steps and compares the journal, often clearing it first so
 * that just the events after a change remain.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/engine/physics_test_support.h"

using namespace stage;

namespace {

using J = std::vector<std::string>;

struct CrossCase {
    const char* what;
    bool moverIsCircle;
    bool moverTrigger;
    bool standingTrigger;
    bool moverHasRigidbody;  // moved by its velocity instead of its transform
};

// A unit collider crosses a static unit box at the origin, 0.02 per step (1 step per frame):
// it overlaps during steps 101..200 (|x| < 1), two seconds, long enough for a Box2D body
// that is only moved by its transform to have fallen asleep.
TEST(PhysicsContacts, CrossingReportsBeginEveryStayAndEnd) {
    // After step k the mover is at -3.01 + 0.02k: -1.01 at step 100, -0.99 at 101, 0.99 at 200 and
    // 1.01 at 201. The extra 0.01 keeps it from landing exactly on the limit of 1, where rounding
    // would decide the outcome.
    const CrossCase cases[] = {
        {"box moved by its transform", false, false, false, false},
        {"circle moved by its transform", true, false, false, false},
        {"trigger crossing a solid box", false, true, false, false},
        {"solid box crossing a trigger", false, false, true, false},
        {"rigid body moved by its velocity", false, false, false, true},
    };
    for (const auto& c : cases) {
        PhysicsScene s;
        J journal;
        auto* standing = s.box("Standing", {0, 0});
        standing->setTrigger(c.standingTrigger);
        standing->object().addComponent<ContactLog>(&journal, "S");
        Collider2D* mover = c.moverIsCircle ? static_cast<Collider2D*>(s.circle("Mover", {-3.01f, 0}))
                                            : s.box("Mover", {-3.01f, 0});
        mover->setTrigger(c.moverTrigger);
        auto* log = mover->object().addComponent<ContactLog>(&journal, "M");
        // A speed of 1 covers 0.02 per step, the same path as the moves made by hand below, so all
        // cases share one set of expected frames.
        if (c.moverHasRigidbody) mover->object().addComponent<Rigidbody2D>()->velocity = {1, 0};

        // One trigger in the pair is enough to turn the events on both sides into the trigger
        // kind.
        const std::string t = (c.moverTrigger || c.standingTrigger) ? "t" : "";
        int beginFrame = 0, endFrame = 0;
        for (int k = 1; k <= 220; ++k) {
            if (!c.moverHasRigidbody) mover->transform().setPosition({-3.01f + 0.02f * k, 0, 0});
            // Only entries added by this frame are looked at, which ties the begin and the end to
            // their frame numbers.
            std::size_t before = journal.size();
            s.rt.frame(0.02f);
            for (std::size_t i = before; i < journal.size(); ++i) {
                if (journal[i] == "M:" + t + "begin:Standing") beginFrame = k;
                if (journal[i] == "M:" + t + "end:Standing") endFrame = k;
            }
            // Step 150 puts the mover at -0.01, in the middle of the overlap, where the dump must
            // list the one contact.
            if (k == 150) {
                nlohmann::json dump;
                s.world->dump(dump);
                EXPECT_EQ(dump["physics"]["contacts"].size(), 1u) << c.what;
            }
        }
        EXPECT_EQ(beginFrame, 101) << c.what;
        EXPECT_EQ(endFrame, 201) << c.what;
        for (const char* side : {"M", "S"}) {
            std::string other = side[0] == 'M' ? "Standing" : "Mover";
            std::string prefix = std::string(side) + ":" + t;
            EXPECT_EQ(countOf(journal, prefix + "begin:" + other), 1) << c.what;
            EXPECT_EQ(countOf(journal, prefix + "stay:" + other), 100) << c.what << ": one stay per overlapping step";
            EXPECT_EQ(countOf(journal, prefix + "end:" + other), 1) << c.what;
        }
        // Each side hears one begin, 100 stays and one end, which is 102 entries, so the total
        // rules out stray events as well.
        EXPECT_EQ(journal.size(), 2u * 102u) << c.what << ": nothing else, and no event of the wrong kind";
        // The standing box reaches 0.5 from the origin on each axis, so a point outside that range
        // could not belong to the overlap.
        for (Vec2 p : log->points) {
            EXPECT_LE(std::fabs(p.x), 0.5f + 1e-4f) << c.what;
            EXPECT_LE(std::fabs(p.y), 0.5f + 1e-4f) << c.what;
        }
    }
}

// The step count is the scaled time divided by 0.02: ten frames of 0.01 s make 0.1 s and 5 steps,
// and so do ten frames of 0.02 s at half speed. A single frame of one second would need 50 steps
// and is held at the limit per frame.
TEST(PhysicsContacts, FixedStepsFollowGameTime) {
    struct Case { float dt, timeScale; int frames; std::uint64_t steps; };
    const Case cases[] = {
        {0.02f, 1, 10, 10},
        {0.01f, 1, 10, 5},
        {0.05f, 1, 2, 5},       // 2.5 steps per frame: the rest carries over
        {0.02f, 0.5f, 10, 5},
        {0.02f, 0, 10, 0},
        {1.0f, 1, 1, PhysicsWorld::kMaxStepsPerFrame},
    };
    for (const auto& c : cases) {
        PhysicsScene s;
        s.rt.clock.timeScale = c.timeScale;
        for (int i = 0; i < c.frames; ++i) s.rt.frame(c.dt);
        EXPECT_EQ(s.world->stepCount(), c.steps) << "dt " << c.dt << " scale " << c.timeScale;
    }
}

TEST(PhysicsContacts, PausedTimeDeliversNothingUntilResumed) {
    PhysicsScene s;
    J journal;
    s.box("A", {0, 0})->object().addComponent<ContactLog>(&journal, "A");
    s.rt.clock.timeScale = 0;
    // The overlap starts while time stands still, so it must stay silent until the first step
    // after resuming, which then delivers both begin and stay.
    s.box("B", {0.5f, 0});
    for (int i = 0; i < 5; ++i) s.rt.frame(0.02f);
    EXPECT_TRUE(journal.empty());
    s.rt.clock.timeScale = 1;
    s.rt.frame(0.02f);
    EXPECT_EQ(journal, (J{"A:begin:B", "A:stay:B"}));
}

TEST(PhysicsContacts, EventsGoOutPairByPairInCreationOrder) {
    PhysicsScene s;
    J journal;
    s.box("X", {0, 0})->object().addComponent<ContactLog>(&journal, "X");
    s.box("Y", {0.2f, 0})->object().addComponent<ContactLog>(&journal, "Y");
    auto* z = s.box("Z", {0.4f, 0});
    z->object().addComponent<CircleCollider2D>();  // a second collider of Z: never paired with the first
    z->object().addComponent<ContactLog>(&journal, "Z");
    s.rt.frame(0.02f);
    // Contacts belong to pairs of colliders and not of objects, so X hears Z begin twice. Five
    // pairs with four entries each make 20; within a pair the collider created earlier hears each
    // event first, and a pair's stay follows its begin before the next pair starts.
    EXPECT_EQ(journal, (J{"X:begin:Y", "Y:begin:X", "X:stay:Y", "Y:stay:X",    // X-Y
                          "X:begin:Z", "Z:begin:X", "X:stay:Z", "Z:stay:X",    // X-Z box
                          "X:begin:Z", "Z:begin:X", "X:stay:Z", "Z:stay:X",    // X-Z circle
                          "Y:begin:Z", "Z:begin:Y", "Y:stay:Z", "Z:stay:Y",    // Y-Z box
                          "Y:begin:Z", "Z:begin:Y", "Y:stay:Z", "Z:stay:Y"})); // Y-Z circle
}

// Disables its own object's collider when a collision begins (the sponge's way).
struct DisableOnBegin : Component {
    // In the contact handed to a listener, otherCollider is the listener's own collider; the test
    // that uses this component enables B again to bring the contact back.
    void onCollisionBegin(const Contact& c) override { c.otherCollider->setEnabled(false); }
};

TEST(PhysicsContacts, RemovingAColliderEndsItsContacts) {
    enum class Way { DisableCollider, DeactivateObject, DestroyCollider, DestroyObject };
    struct Case { const char* what; Way way; J expected; };
    const Case cases[] = {
        {"collider disabled", Way::DisableCollider, {"A:end:B", "B:end:A"}},
        {"object deactivated", Way::DeactivateObject, {"A:end:B", "B:end:A"}},
        // Destroys apply at the end of the frame: one more step sees the pair.
        {"collider destroyed", Way::DestroyCollider, {"A:stay:B", "B:stay:A", "A:end:B", "B:end:A"}},
        {"object destroyed: only the survivor hears the end", Way::DestroyObject,
         {"A:stay:B", "B:stay:A", "A:end:B"}},
    };
    for (const auto& c : cases) {
        PhysicsScene s;
        J journal;
        s.box("A", {0, 0})->object().addComponent<ContactLog>(&journal, "A");
        auto* b = s.box("B", {0.5f, 0});
        b->object().addComponent<ContactLog>(&journal, "B");
        s.rt.frame(0.02f);
        // The first step gives a begin and a stay on each side, and these four are cleared so that
        // the removal alone is compared.
        ASSERT_EQ(journal.size(), 4u) << c.what;
        journal.clear();
        switch (c.way) {
            case Way::DisableCollider: b->setEnabled(false); break;
            case Way::DeactivateObject: b->object().setActive(false); break;
            case Way::DestroyCollider: s.rt.scenes().destroy(b); break;
            case Way::DestroyObject: s.rt.scenes().destroy(&b->object()); break;
        }
        // The first frame may still contain a step before a destroy applies; the extra frames show
        // that the end is not repeated.
        for (int i = 0; i < 3; ++i) s.rt.frame(0.02f);
        EXPECT_EQ(journal, c.expected) << c.what;
        EXPECT_EQ(s.world->contactCount(), 0u) << c.what;
    }
}

// Many colliders taken away at once (a scene unloading) end every pair once, in the pairs'
// creation order whatever the order of removal; a collider added meanwhile pairs as usual.
TEST(PhysicsContacts, ManyRemovedTogetherEndEveryPairOnceInCreationOrder) {
    PhysicsScene s;
    J journal;
    s.box("Floor", {0, 0}, {100, 1})->object().addComponent<ContactLog>(&journal, "Floor");
    std::vector<BoxCollider2D*> items;
    // The items stand 2 apart from x = -49 to 49 and are 1 wide, so each touches the floor but not
    // its neighbour, which gives exactly 50 contacts.
    for (int i = 0; i < 50; ++i) items.push_back(s.box("I" + std::to_string(i), {2.f * static_cast<float>(i) - 49, 0.5f}));
    s.rt.frame(0.02f);
    ASSERT_EQ(s.world->contactCount(), 50u);
    journal.clear();

    // Removal runs backwards on purpose, so an order of ends taken from the removal would differ
    // from the expected creation order.
    for (int i = 49; i >= 0; --i) s.rt.scenes().destroy(&items[static_cast<std::size_t>(i)]->object());
    s.rt.frame(0.02f);  // the destroys apply at its end
    // This box spans x from 30 to 31 and would overlap item 40, centred at 31, if that were still
    // there. Pairing with the floor alone shows that the removed items are out of the world.
    auto* late = s.box("Late", {30.5f, 0});
    EXPECT_EQ(s.world->contactCount(), 0u);
    s.rt.frame(0.02f);

    J expected;
    for (int i = 0; i < 50; ++i) expected.push_back("Floor:end:I" + std::to_string(i));
    expected.push_back("Floor:begin:Late");
    expected.push_back("Floor:stay:Late");
    // The floor logged one stay for each of the 50 items in the step before the destroys applied,
    // and those entries are skipped.
    J ends(journal.begin() + 50, journal.end());  // the last step's stays come first
    EXPECT_EQ(ends, expected);
    EXPECT_EQ(s.world->contactCount(), 1u);
    EXPECT_EQ(s.world->colliderCount(), 2u);
    EXPECT_EQ(s.circleNames({30.5f, 0}, 0.1f), (std::vector<std::string>{"Floor", "Late"}));
    (void)late;
}

// Box2D's distance test says these do not overlap; they do.
TEST(PhysicsContacts, BoxInsideALongerBoxSharingItsEdgesIsInContact) {
    // Both boxes are 1 high and centred at y = 0, so their top and bottom edges lie on the same
    // lines while the book lies well inside the shelf's length.
    PhysicsScene s;
    J journal;
    s.box("Shelf", {0, 0}, {100, 1})->object().addComponent<ContactLog>(&journal, "Shelf");
    s.box("Book", {30.5f, 0}, {1, 1});
    s.rt.frame(0.02f);
    EXPECT_EQ(journal, (J{"Shelf:begin:Book", "Shelf:stay:Book"}));
}

TEST(PhysicsContacts, ColliderDisabledInABeginHandlerEndsInTheSameDelivery) {
    PhysicsScene s;
    J journal;
    s.box("A", {0, 0})->object().addComponent<ContactLog>(&journal, "A");
    auto* b = s.box("B", {0.5f, 0});
    b->object().addComponent<ContactLog>(&journal, "B");
    b->object().addComponent<DisableOnBegin>();
    s.rt.frame(0.02f);
    // Both sides hear the begin before the ends go out, and no stay appears, since the collider
    // was already disabled when its turn came.
    EXPECT_EQ(journal, (J{"A:begin:B", "B:begin:A", "A:end:B", "B:end:A"}));
    journal.clear();
    b->setEnabled(true);  // back again: a new contact
    s.rt.frame(0.02f);
    EXPECT_EQ(journal, (J{"A:begin:B", "B:begin:A", "A:end:B", "B:end:A"}));
}

TEST(PhysicsContacts, TriggerFlagChangedMidContactSwitchesTheKind) {
    PhysicsScene s;
    J journal;
    s.box("A", {0, 0})->object().addComponent<ContactLog>(&journal, "A");
    auto* b = s.box("B", {0.5f, 0});
    s.rt.frame(0.02f);
    journal.clear();
    // Changing the flag does not move anything, yet the solid contact has to end and a trigger
    // contact begin, all in the next step, so that a listener sees each kind properly opened and
    // closed.
    b->setTrigger(true);
    s.rt.frame(0.02f);
    EXPECT_EQ(journal, (J{"A:end:B", "A:tbegin:B", "A:tstay:B"}));
}

} // namespace

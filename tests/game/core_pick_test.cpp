#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/TapActivities.h"
#include "tests/game/room.h"

using game_test::Room;

namespace {

// Frames of 0.01 s.
constexpr float kDt = 0.01f;

// Stand-in tap activities: each records its calls into one journal.
std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}
template <int N> struct FakeActivity : stage::Behaviour {
    static inline const char* label = "?";
    bool lockCamera = false;
    void StartActivity() {
        journal().push_back(std::string(label) + ".start");
        if (lockCamera) CameraController::stop = true;
    }
    void StopActivity() { journal().push_back(std::string(label) + ".stop"); }
};
using FakeLocker = FakeActivity<0>;
using FakeClock = FakeActivity<1>;
using FakeGoTo = FakeActivity<2>;

struct Picking : ::testing::Test {
    TapActivities::Table table;
    std::optional<TapActivities::ScopedTable> scoped;
    void SetUp() override {
        journal().clear();
        FakeLocker::label = "locker";
        FakeClock::label = "clock";
        FakeGoTo::label = "goto";
        EXPECT_TRUE(table.add<FakeLocker>("LockerObject"));
        EXPECT_TRUE(table.add<FakeClock>("ClockScript"));
        EXPECT_TRUE(table.add<FakeGoTo>("GoToNewSceneScript"));
        scoped.emplace(table);
    }
};

std::string name(stage::SceneObject* o) { return o ? o->name : "none"; }

} // namespace

// Two overlapping draggable items under the finger: the strictly highest sprite order wins
// whatever the hit order; equal orders keep the one the query lists first (created first);
// -100 and below never count; an object without the marker never counts.
TEST_F(Picking, RankRuleAndTies) {
    struct Case { int first, second; bool firstMarked; std::string expect; };
    const Case cases[] = {
        {12, 15, true, "second"},
        {15, 12, true, "first"},
        {15, 15, true, "first"},
        {-100, -100, true, "none"},
        {-100, -99, true, "second"},
        {-150, -101, true, "none"},
        {50, 1, false, "second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " vs " + std::to_string(c.second));
        Room room(kDt);
        room.buildCore();
        room.draggable("first", {0, 0}, c.first, c.firstMarked);
        room.draggable("second", {0.05f, 0}, c.second);
        room.down({0.02f, 0});
        EXPECT_EQ(name(ItemMover::selectedItem.get()), c.expect);
    }
}

// The rank is the highest order anywhere in the object's hierarchy, inactive children
// included, and sorting layers play no part.
TEST_F(Picking, RankCountsEveryDescendantSprite) {
    Room room(kDt);
    room.buildCore();
    auto* a = room.draggable("a", {0, 0}, 20);
    a->object().getComponent<stage::SpriteRenderer>()->sortingLayerName = "Drag_Layer";
    auto* b = room.draggable("b", {0, 0}, 5);
    stage::SceneObject* child = room.rt.scenes().createObject("hidden", &b->object().transform());
    child->addComponent<stage::SpriteRenderer>()->sortingOrder = 30;
    child->setActive(false);
    EXPECT_EQ(b->object().getComponent<SortOrderScript>()->GetHighestSortingOrder(), 30);
    room.down({0, 0});
    EXPECT_EQ(name(ItemMover::selectedItem.get()), "b");
}

TEST_F(Picking, NothingUnderTheFingerOrTooFar) {
    Room room(kDt);
    room.buildCore();
    room.draggable("item", {0, 0}, 3);
    room.down({0.5f + ItemMover::kPickRadius + 0.01f, 0});  // the box's edge is at 0.5
    EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
    room.up({0.7f, 0});
    room.down({0.5f + ItemMover::kPickRadius - 0.01f, 0});
    EXPECT_EQ(name(ItemMover::selectedItem.get()), "item");
}

// An object without SortOrderScript is never tapped or dragged, whatever it carries.
TEST_F(Picking, ObjectWithoutMarkerIsNeverTapped) {
    Room room(kDt);
    room.buildCore();
    stage::SceneObject* o = room.pickable("locker", {0, 0}, 10, /*marker=*/false);
    o->addComponent<FakeLocker>();
    o->addComponent<Interactable>();
    room.down({0, 0});
    room.up({0, 0});
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
    EXPECT_EQ(room.mover->tappedItem.get(), nullptr);
}

// The chain takes the first kind in its fixed order; the first five are stopped at the
// touch end, the later ones are not; an Interactable under a tap activity is not lifted.
TEST_F(Picking, TapChainOrderAndStops) {
    struct Case {
        bool locker, clock, goTo;
        std::vector<std::string> expect;
    };
    const Case cases[] = {
        {true, true, false, {"locker.start", "locker.stop"}},
        {false, true, false, {"clock.start"}},
        // GoToNewSceneScript comes first and is remembered; it has no stop, so the end stops
        // the next kind of the stop chain on the same object.
        {false, true, true, {"goto.start", "clock.stop"}},
    };
    for (const Case& c : cases) {
        Room room(kDt);
        room.buildCore();
        journal().clear();
        stage::SceneObject* o = room.pickable("thing", {0, 0}, 1);
        if (c.clock) o->addComponent<FakeClock>()->lockCamera = true;
        if (c.locker) o->addComponent<FakeLocker>();
        if (c.goTo) o->addComponent<FakeGoTo>();
        o->addComponent<Interactable>();
        room.down({0, 0});
        EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
        EXPECT_EQ(room.mover->tappedItem.get() != nullptr, c.locker || c.goTo);
        room.up({0, 0});
        EXPECT_EQ(journal(), c.expect);
        EXPECT_EQ(room.mover->tappedItem.get(), nullptr);
        room.seconds(0.1f);
        EXPECT_FALSE(CameraController::stop) << "X releases the camera lock after a tap";
    }
}

TEST(TapActivityTable, SlotsFollowTheFixedOrders) {
    struct Both : stage::Behaviour { void StartActivity() {} void StopActivity() {} };
    struct StartOnly : stage::Behaviour { void StartActivity() {} };
    TapActivities::Table t;
    EXPECT_FALSE(t.add<StartOnly>("NotATapActivity"));
    EXPECT_TRUE(t.add<Both>("BallMiniGame"));             // last of the starts, ninth of the stops
    EXPECT_TRUE(t.add<StartOnly>("GoToNewSceneScript"));  // start chain only
    int startsFilled = 0, stopsFilled = 0;
    for (const auto& s : t.starts()) startsFilled += s.registered();
    for (const auto& s : t.stops()) stopsFilled += s.registered();
    EXPECT_EQ(startsFilled, 2);
    EXPECT_EQ(stopsFilled, 1);
    EXPECT_TRUE(t.starts()[3].registered());
    EXPECT_TRUE(t.starts()[11].registered());
    EXPECT_TRUE(t.stops()[8].registered());
}

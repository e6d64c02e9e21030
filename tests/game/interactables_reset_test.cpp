// Going back to the initial place: each kind of starting place, the balloon, a point of a
// full area (dropped again at most once), and the point search the drops and resets share.
#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/collider.h"
#include "tests/game/room.h"

using namespace game_test;
using stage::Vec3;

namespace {

// Frames of exactly 0.05 s, so that 0.25 s and 0.5 s tweens end on a known frame.
constexpr float kDt = 0.05f;
constexpr const char* kRoomFile = "game/interactables/room.json";

struct ResetCase {
    const char* name;
    const char* item;
    std::function<void(Room&)> arrange;  // after the pick-up, before the drop above nothing
    const char* parent;
    Vec3 endPosition;  // world
    const char* layer;
    int order;         // lowest sprite order
    std::vector<std::string> log;  // lines the reset writes, in order
};
void PrintTo(const ResetCase& c, std::ostream* os) { *os << c.name; }

const Vec3 kNowhere{12, 2, 0};  // no area and no ground at or below this point

const ResetCase kResets[] = {
    {"TopLevelItemGoesToItsScenePosition", "Cup", nullptr, "", {-1, 3, 0}, "Default", 1, {}},
    {"AreaWithoutPointsTakesItBackWhereItWas", "Jar", nullptr, "Shelf", {-5.7f, 2.2f, 0}, "Default", 10,
     {"Resetting Item Shelf"}},
    {"RootParentTakesItBack", "Spoon", nullptr, "Tray", {-8.8f, 4.1f, 0}, "Default", 7, {}},
    {"PointOfAnAreaTakesTheFirstFreePoint", "Book", nullptr, "FarPoint1", {15.5f, 1.1f, 0}, "Default", 40,
     {"40", "Default"}},
    // Every point taken and nothing below: dropped once at the last point, which would send it
    // back again, so it stays at that spot.
    {"FullAreaWithNothingBelowKeepsItAtTheLastPoint", "Book",
     [](Room& r) { r.obj("Cup").transform().setParent(&r.obj("FarPoint1").transform(), false); }, "", {15.5f, 1.1f, 0},
     "Default", 3, {"Object is dragged inside an area", "We raycasted and get an area with points or nor.."}},
};

class ItemReset : public ::testing::TestWithParam<ResetCase> {};

TEST_P(ItemReset, GoesBackToItsInitialPlace) {
    const ResetCase& c = GetParam();
    Room room(kDt);
    ASSERT_TRUE(room.loadFixture(kRoomFile)) << room.error->text();
    stage::SceneObject& o = room.obj(c.item);
    room.lift(c.item);
    o.transform().setLocalScale({0.4f, 0.4f, 1});  // the drag shrinks items up high
    if (c.arrange) c.arrange(room);
    room.rt.log.clear();

    o.transform().setPosition(kNowhere);
    room.item(c.item).InteractedWith();
    room.seconds(1);

    EXPECT_EQ(parentName(o), c.parent);
    EXPECT_TRUE(near(o.transform().position(), c.endPosition));
    EXPECT_EQ(o.transform().localScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(sprite(o).sortingLayerName, c.layer);
    EXPECT_EQ(sprite(o).sortingOrder, c.order);
    EXPECT_EQ(room.rt.log.lines(), c.log);
    EXPECT_FALSE(room.item(c.item).isOnGround);
}

INSTANTIATE_TEST_SUITE_P(Cases, ItemReset, ::testing::ValuesIn(kResets),
                         [](const auto& test) { return std::string(test.param.name); });

// With every point taken but ground below the last one, the new drop lets the item fall.
TEST(ItemResetToPoint, FullAreaWithGroundBelowFallsFromTheLastPoint) {
    Room room(kDt);
    ASSERT_TRUE(room.loadFixture(kRoomFile)) << room.error->text();
    room.lift("Plate");
    for (auto [item, point] : {std::pair{"Cup", "TablePoint0"}, {"Balloon", "TablePoint1"}, {"Spoon", "TablePoint2"}})
        room.obj(item).transform().setParent(&room.obj(point).transform(), false);
    room.obj("Plate").transform().setPosition(kNowhere);
    room.item("Plate").InteractedWith();
    EXPECT_TRUE(near(room.obj("Plate").transform().position(), {1, 0.2f, 0})) << "dropped anew at the last point";
    room.seconds(0.5f);
    EXPECT_TRUE(near(room.obj("Plate").transform().position(), {1, -4, 0}));
    EXPECT_TRUE(room.item("Plate").isOnGround);
    EXPECT_EQ(sprite(room.obj("Plate")).sortingLayerName, "Default_Layer");
}

// Every point of the home area taken, and the last point inside a swallowing area the item
// lists: the new drop flies it in and shrinks it, and the reset after the swallow would start
// the same round again every 0.25 s. It goes round once and then stays at the last point.
TEST(ItemResetToPoint, FullHomeAreaInsideASwallowingAreaGoesRoundOnce) {
    Room room(kDt);
    ASSERT_TRUE(room.loadFixture(kRoomFile)) << room.error->text();
    room.obj("ToyBox").transform().setPosition({15.5f, 1.0f, 0});  // around FarPoint1
    Interactable& book = room.item("Book");
    book.arrayOfAreasToCollideWith.push_back(room.obj("ToyBox").getComponent<stage::Collider2D>());
    int swallowed = 0;
    auto onSwallow = room.area("ToyBox").subscribeOnObjectPlaced([&](stage::Transform*) { ++swallowed; });
    room.lift("Book");
    room.obj("Cup").transform().setParent(&room.obj("FarPoint1").transform(), false);
    room.obj("Book").transform().setPosition(kNowhere);

    book.InteractedWith();
    room.seconds(3);
    EXPECT_EQ(swallowed, 1) << "the swallow round ran again";
    stage::SceneObject& o = room.obj("Book");
    EXPECT_EQ(parentName(o), "");
    EXPECT_TRUE(near(o.transform().position(), {15.5f, 1.1f, 0})) << "at the last point of its full home area";
    EXPECT_EQ(o.transform().localScale(), (Vec3{1, 1, 1}));
}

// An item whose parent's parent is not an area goes to its parent's origin, parent kept.
TEST(ItemResetToPoint, ParentThatIsNoPointGetsTheItemAtItsOrigin) {
    Room room(kDt);
    ASSERT_TRUE(room.loadFixture(kRoomFile)) << room.error->text();
    stage::SceneObject& key = room.obj("Key");
    key.transform().setLocalPosition({0.3f, 0.7f, 0});
    key.transform().setLocalScale({2, 2, 1});
    room.item("Key").ResetMe();
    EXPECT_EQ(parentName(key), "Hook");
    EXPECT_EQ(key.transform().localPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(key.transform().localScale(), (Vec3{1, 1, 1}));
}

// A balloon without an initial parent goes back to where it was last picked up; any other
// item to its scene position.
TEST(ItemResetBalloon, GoesBackToWhereItWasPickedUp) {
    for (const char* name : {"Balloon", "Cup"}) {
        Room room(kDt);
        ASSERT_TRUE(room.loadFixture(kRoomFile)) << room.error->text();
        const Vec3 scenePosition = room.obj(name).transform().position();
        room.release(name, {-4.5f, -3.75f, 0});  // onto the floor
        ASSERT_TRUE(room.item(name).isOnGround);
        room.release(name, kNowhere);           // picked up from the floor, dropped above nothing
        room.seconds(0.5f);
        const Vec3 expected = std::string(name) == "Balloon" ? Vec3{-4.5f, -3.75f, 0} : scenePosition;
        EXPECT_TRUE(near(room.obj(name).transform().position(), expected)) << name;
        EXPECT_FALSE(room.item(name).isOnGround) << name;
        EXPECT_EQ(sprite(room.obj(name)).sortingLayerName, "Default") << name;
    }
}

// The point search: the nearest free point; the item's own point first; a point taken by
// another item counts as taken even while the item sits on some other point; -1 for an
// area without points, a full area, or an index that names no area.
struct PointCase {
    const char* name;
    const char* cupParent;  // "" for none
    Vec3 cupAt;             // world, when it has no parent
    int index;
    int expected;
};
void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }

const PointCase kPoints[] = {
    {"NearestFreePoint", "", {0.9f, 0.5f, 0}, 1, 2},
    {"TakenPointIsSkippedThoughNearest", "", {-1, 0.2f, 0}, 1, 1},
    {"OwnPointWinsOverFreeOnes", "TablePoint1", {}, 1, 1},
    {"TakenPointCountsAsTakenWhileOnAnotherAreasPoint", "BinPoint0", {}, 1, 1},
    {"AreaWithoutPoints", "", {-6, 2, 0}, 0, -1},
    {"FullArea", "", {15, 1, 0}, 3, -1},
    {"IndexPastTheList", "", {0, 0, 0}, 6, -1},
    {"NegativeIndex", "", {0, 0, 0}, -1, -1},
};

class ItemNearestPoint : public ::testing::TestWithParam<PointCase> {};

TEST_P(ItemNearestPoint, ChoosesThePointTheItemShouldTake) {
    const PointCase& c = GetParam();
    Room room(kDt);
    ASSERT_TRUE(room.loadFixture(kRoomFile)) << room.error->text();
    stage::SceneObject& cup = room.obj("Cup");
    if (*c.cupParent) {
        cup.transform().setParent(&room.obj(c.cupParent).transform(), false);
        cup.transform().setLocalPosition({0, 0, 0});
    } else {
        cup.transform().setPosition(c.cupAt);
    }
    EXPECT_EQ(room.item("Cup").FindNearestAvailableChildPointInArea(c.index), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ItemNearestPoint, ::testing::ValuesIn(kPoints),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace

// A balloon swallowed by a toy box resets from inside the box: it leaves the box's point and
// goes back to where it was picked up, in the world, and the point is free again.
TEST(ItemResetBalloon, LeavesTheAreaThatSwallowedIt) {
    Room room(kDt);
    ASSERT_TRUE(room.loadFixture(kRoomFile)) << room.error->text();
    Interactable& balloon = room.item("Balloon");
    balloon.arrayOfAreasToCollideWith.push_back(room.obj("ToyBox").getComponent<stage::Collider2D>());
    const Vec3 pickedUpAt = room.obj("Balloon").transform().position();
    room.release("Balloon", room.obj("ToyBoxPoint0").transform().position());
    room.seconds(2.0f);
    EXPECT_EQ(parentName(room.obj("Balloon")), "");
    EXPECT_TRUE(near(room.obj("Balloon").transform().position(), pickedUpAt));
    EXPECT_EQ(room.obj("ToyBoxPoint0").transform().childCount(), 0u);
}

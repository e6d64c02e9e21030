// Where a released item ends up: areas with and without points, found at the item or below
// it, full areas, bins, swallowing areas, ground, mid-air and nothing at all.
#include <gtest/gtest.h>

#include "engine/tween/tween.h"
#include "tests/game/room.h"

using namespace game_test;
using stage::Vec3;

namespace {

// Frames of exactly 0.05 s, so that 0.25 s and 0.5 s tweens end on a known frame.
constexpr float kDt = 0.05f;
constexpr const char* kRoomFile = "game/interactables/room.json";

struct DropCase {
    const char* name;
    Vec3 at;                    // where the finger lets go (world units)
    bool isCheckDownwards;
    float settleSeconds;        // 0: settled at once
    const char* flightLayer;    // the cup's layer while it moves ("" when it does not move)
    const char* parent;         // "" for none
    Vec3 endPosition;           // world
    bool onGround;
    const char* endLayer;
    int endOrder;               // the cup's lowest sprite order; -1: not checked
    const char* lastArea;       // lastInteractedWithObject ("" for none)
    const char* logLine;        // a line the drop must log ("" for none)
    const char* sound;          // the clip played once on the effect channel ("" for silence)
    bool onlyGroundAt = false;     // DetectOnlyGroundWithinSomething
    bool onlyGroundBelow = false;  // DetectOnlyGroundWithinNothing
};

// The cup starts at (-1, 3) with sprites at orders 1 and 4 on "Default"; its list takes the
// shelf, the table, the sofa, the far shelf, the bin and the toy box.
const DropCase kDrops[] = {
    {"AreaWithoutPointsKeepsTheReleasePoint", {-6.3f, 2.1f, 0}, true, 0, "", "Shelf", {-6.3f, 2.1f, 0}, false,
     "Default_Layer", 10, "Shelf", "Object is dragged inside an area", ""},
    {"NearestFreePointInAQuarterSecond", {0.8f, 0.1f, 0}, true, 0.25f, "Drag_Layer", "TablePoint2", {1, 0.2f, 0},
     false, "Default", 20, "Table", "Object is dragged inside an area", "game/interactables/tick.wav"},
    {"AreaWithPointsFoundBelow", {1.2f, 2.5f, 0}, true, 0.25f, "Drag_Layer", "TablePoint2", {1, 0.2f, 0}, false,
     "Default", 20, "Table", "We raycasted and get an area with points or nor..", "game/interactables/tick.wav"},
    {"AreaWithoutPointsFoundBelowDropsOntoIt", {-6, 4, 0}, true, 0.5f, "Drag_Layer", "Shelf", {-6, 2, 0}, false,
     "Default", 10, "Shelf", "We raycasted and get an area with points or nor..", ""},
    {"FullAreaLooksDownAndFallsToGround", {4, 1.1f, 0}, true, 0.5f, "Drag_Layer", "", {4, -4, 0}, true,
     "Default_Layer", 580, "", "Object is dragged inside an area", ""},
    {"FullAreaWithNothingBelowResets", {15, 1.1f, 0}, true, 0, "", "", {-1, 3, 0}, false, "Default", 1, "",
     "Object is dragged inside an area", ""},
    {"FullAreaWithoutLookingDownFallsToGround", {4, 1.1f, 0}, false, 0.5f, "Drag_Layer", "", {4, -4, 0}, true,
     "Default_Layer", 580, "", "Object is dragged inside an area", ""},
    {"FullAreaWithoutLookingDownAndNoGroundStays", {15, 1.1f, 0}, false, 0, "", "", {15, 1.1f, 0}, false,
     "Drag_Layer", -1, "", "Object is dragged inside an area", ""},
    {"BinFlightStaysOnDefaultLayer", {-3.2f, -1.9f, 0}, true, 0.25f, "Default_Layer", "BinPoint0", {-3, -2, 0}, false,
     "Default", 5, "Bin", "Object is dragged inside an area", ""},
    {"SwallowingAreaShrinksAndSendsHome", {7, -2, 0}, true, 0.25f, "Drag_Layer", "", {-1, 3, 0}, false, "Default",
     1, "", "Object is dragged inside an area", ""},
    {"OverGroundStaysWhereReleased", {-4.5f, -3.75f, 0}, true, 0, "", "", {-4.5f, -3.75f, 0}, true, "Default_Layer",
     577, "", "", ""},
    {"MidAirAboveGroundFallsInHalfASecond", {-4.5f, 2, 0}, true, 0.5f, "Drag_Layer", "", {-4.5f, -4, 0}, true,
     "Default_Layer", 580, "", "", ""},
    {"AboveNothingResets", {12, 2, 0}, true, 0, "", "", {-1, 3, 0}, false, "Default", 1, "", "", ""},
    {"FarOffTheWorldResets", {1e30f, 1e30f, 0}, true, 0, "", "", {-1, 3, 0}, false, "Default", 1, "", "", ""},
    {"UnlistedAreaIsIgnored", {-8.5f, -2, 0}, true, 0.5f, "Drag_Layer", "", {-8.5f, -4, 0}, true, "Default_Layer",
     580, "", "", ""},
    {"OnlyGroundAtTheItemLooksDownAndFindsTheTable", {0.8f, 0.1f, 0}, true, 0.25f, "Drag_Layer", "TablePoint2",
     {1, 0.2f, 0}, false, "Default", 20, "Table", "We raycasted and get an area with points or nor..",
     "game/interactables/tick.wav", true, false},
    {"OnlyGroundAtTheItemOverGroundLeavesIsOnGroundAlone", {-4.5f, -3.75f, 0}, true, 0, "", "", {-4.5f, -3.75f, 0},
     false, "Default_Layer", 577, "", "", "", true, false},
    {"OnlyGroundBelowFallsThroughTheTable", {1.2f, 2.5f, 0}, true, 0.5f, "Drag_Layer", "", {1.2f, -4, 0}, true,
     "Default_Layer", 580, "", "", "", false, true},
    {"OnlyGroundEverywhereFallsThroughTheTable", {0.8f, 0.1f, 0}, true, 0.5f, "Drag_Layer", "", {0.8f, -4, 0}, true,
     "Default_Layer", 580, "", "", "", true, true},
    {"OnlyGroundBelowWithNothingBelowResets", {12, 2, 0}, true, 0, "", "", {-1, 3, 0}, false, "Default", 1, "", "",
     "", false, true},
};

void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class ItemDrop : public ::testing::TestWithParam<DropCase> {};

TEST_P(ItemDrop, EndsWhereAChildExpects) {
    const DropCase& c = GetParam();
    Room room(kDt);
    ASSERT_TRUE(room.loadFixture(kRoomFile)) << room.error->text();
    stage::SceneObject& cup = room.obj("Cup");
    Interactable& it = room.item("Cup");
    it.isCheckDownwards = c.isCheckDownwards;
    it.DetectOnlyGroundWithinSomething = c.onlyGroundAt;
    it.DetectOnlyGroundWithinNothing = c.onlyGroundBelow;
    room.rt.log.clear();

    room.release("Cup", c.at);

    if (c.settleSeconds > 0) {
        room.seconds(c.settleSeconds - kDt);
        EXPECT_GT(stage::distance(cup.transform().position(), c.endPosition), 1e-3f) << "arrived early";
        EXPECT_EQ(sprite(cup).sortingLayerName, c.flightLayer) << "layer while moving";
        room.frames(1);
    }
    room.frames(2);  // nothing more happens afterwards

    EXPECT_EQ(parentName(cup), c.parent);
    EXPECT_TRUE(near(cup.transform().position(), c.endPosition));
    EXPECT_EQ(it.isOnGround, c.onGround);
    EXPECT_EQ(sprite(cup).sortingLayerName, c.endLayer);
    EXPECT_EQ(room.obj("Handle").getComponent<stage::SpriteRenderer>()->sortingLayerName, c.endLayer);
    if (c.endOrder >= 0) {
        EXPECT_EQ(sprite(cup).sortingOrder, c.endOrder);
        EXPECT_EQ(room.obj("Handle").getComponent<stage::SpriteRenderer>()->sortingOrder, c.endOrder + 3)
            << "the item keeps its internal layering";
    }
    stage::SceneObject* last = it.lastInteractedWithObject.get();
    EXPECT_EQ(last ? last->name : "", c.lastArea);
    if (*c.logLine) {
        EXPECT_EQ(room.logCount(c.logLine), 1) << c.logLine;
    }
    if (c.onlyGroundAt) {
        EXPECT_EQ(room.logCount("Object is dragged inside an area"), 0);
    }
    if (c.onlyGroundBelow) {
        EXPECT_EQ(room.logCount("We raycasted and get an area with points or nor.."), 0);
    }
    if (*c.sound) {
        ASSERT_EQ(room.sounds().size(), 1u);
        EXPECT_EQ(room.sounds()[0].clip, c.sound);
        EXPECT_EQ(room.sounds()[0].source, "SoundManager");
        EXPECT_TRUE(room.sounds()[0].oneShot);
    } else {
        EXPECT_TRUE(room.sounds().empty());
    }
    EXPECT_EQ(cup.transform().localScale(), (Vec3{1, 1, 1}));
}

INSTANTIATE_TEST_SUITE_P(Cases, ItemDrop, ::testing::ValuesIn(kDrops),
                         [](const auto& test) { return std::string(test.param.name); });

// The placed event fires once, when the flight has ended, with the point the item took;
// placements without a point raise nothing.
TEST(ItemDropEvent, PlacedEventCarriesThePointWhenTheFlightEnds) {
    Room room(kDt);
    ASSERT_TRUE(room.loadFixture(kRoomFile)) << room.error->text();
    std::vector<std::string> tablePlaced, shelfPlaced;
    auto onTable = room.area("Table").subscribeOnObjectPlaced(
        [&](stage::Transform* p) { tablePlaced.push_back(p ? p->object().name : "null"); });
    auto onShelf = room.area("Shelf").subscribeOnObjectPlaced(
        [&](stage::Transform* p) { shelfPlaced.push_back(p ? p->object().name : "null"); });

    room.release("Cup", {-0.2f, 0.1f, 0});
    room.seconds(0.2f);
    EXPECT_TRUE(tablePlaced.empty()) << "raised before the item arrived";
    room.frames(1);
    EXPECT_EQ(tablePlaced, (std::vector<std::string>{"TablePoint1"}));
    EXPECT_EQ(room.obj("Cup").transform().localPosition(), (Vec3{0, 0, 0}));

    room.release("Balloon", {-6, 2, 0});
    room.seconds(1);
    EXPECT_EQ(parentName(room.obj("Balloon")), "");  // the balloon lists no area
    room.release("Cup", {-6, 2, 0});
    room.seconds(1);
    EXPECT_EQ(parentName(room.obj("Cup")), "Shelf");
    EXPECT_TRUE(shelfPlaced.empty());
    EXPECT_EQ(tablePlaced.size(), 1u);
}

// A second item dropped near a taken point takes the nearest free one instead; a pick-up
// during the flight stops it for good, so its completion never runs.
TEST(ItemDropEvent, TakenPointsAreSkippedAndAPausedFlightNeverCompletes) {
    Room room(kDt);
    ASSERT_TRUE(room.loadFixture(kRoomFile)) << room.error->text();
    int placed = 0;
    auto onTable = room.area("Table").subscribeOnObjectPlaced([&](stage::Transform*) { ++placed; });
    Interactable& balloon = room.item("Balloon");
    balloon.arrayOfAreasToCollideWith = room.item("Cup").arrayOfAreasToCollideWith;

    room.release("Cup", {1, 0.2f, 0});
    room.seconds(0.5f);
    ASSERT_EQ(parentName(room.obj("Cup")), "TablePoint2");
    room.release("Balloon", {1.1f, 0.2f, 0});
    room.seconds(0.1f);
    EXPECT_EQ(parentName(room.obj("Balloon")), "TablePoint1");
    stage::pauseTweens(room.obj("Balloon"));
    room.seconds(0.5f);
    EXPECT_EQ(placed, 1) << "only the cup's flight completed";
    EXPECT_EQ(sprite(room.obj("Balloon")).sortingLayerName, "Drag_Layer");
}

} // namespace

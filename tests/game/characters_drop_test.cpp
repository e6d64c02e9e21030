// Where a released character ends up: on a seat's point wherever the seat stands among the
// hits, on ground, below it, in an area without points, back at its pick-up place or in the
// character bar; and how it is drawn against a neighbour.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "game/characters/CharacterBarController.h"
#include "game/characters/CharacterManager.h"
#include "tests/game/room.h"

using namespace game_test;
using stage::Vec3;

namespace {

// Frames of exactly 0.05 s, so that 0.25 s and 0.5 s tweens end on a known frame.
constexpr float kDt = 0.05f;
constexpr const char* kRoomFile = "game/characters/room.json";

struct CharacterDropCase {
    const char* name;
    Vec3 at;               // where the character is let go (world units)
    float settleSeconds;   // 0: settled at once
    const char* parent;    // "" for none
    Vec3 endPosition;      // world
    bool onGround;
    const char* endLayer;  // of its lowest sprite (the body)
    int endOrder;          // of its lowest sprite
    const char* lastArea;  // lastInteractedWithObject ("" for none)
    const char* logLine;   // a line the drop must log ("" for none)
    const char* state;     // the animator state it plays afterwards ("" for none)
    bool fixedPose = false;       // isAllowToChangeAnimation false
    Vec3 pickUp{-8, -4, 0};       // where it was picked up
};

// Hero stands at (-8, -4); its body is its lowest sprite (order 0), its dress one above.
const CharacterDropCase kDrops[] = {
    {"SeatMetBeforeTheGround", {-2, -4, 0}, 0.25f, "Early Seat Point 0", {-2, -3.7f, 0}, false, "Default_Layer", 40,
     "Early Seat", "Object is dragged inside an area", ""},
    {"SeatMetAfterTheGround", {2, -4, 0}, 0.25f, "Late Seat Point 0", {2, -3.7f, 0}, false, "Default_Layer", 40,
     "Late Seat", "Object is dragged inside an area", ""},
    // The full seat is examined after the floor, so the floor's mark is cleared again.
    {"FullSeatOnGroundStandsThere", {7, -4, 0}, 0, "", {7, -4, 0}, false, "Default_Layer", 580, "",
     "Object is dragged inside an area", ""},
    {"FixedPoseOverAFreePointFalls", {-6, 0.3f, 0}, 0.5f, "", {-6, -4, 0}, true, "Default_Layer", 580, "", "", "",
     true},
    {"SeatBelowTakesItsNearestPoint", {-4.2f, 2.5f, 0}, 0.25f, "Bench Point 1", {-4, 0.3f, 0}, false,
     "Default_Layer", 40, "Bench", "We raycasted and get an area with points or nor..", "Sit"},
    {"PointlessAreaBelowGlidesDownToIt", {5.5f, 3, 0}, 0.5f, "Rug", {5.5f, 0, 0}, false, "Default_Layer", 50, "Rug",
     "We raycasted and get an area with points or nor..", ""},
    {"PointlessAreaKeepsTheDropPoint", {4.5f, 0.2f, 0}, 0, "Rug", {4.5f, 0.2f, 0}, false, "Default_Layer", 50, "Rug",
     "Object is dragged inside an area", ""},
    {"OverGroundStays", {-6, -4.2f, 0}, 0, "", {-6, -4.2f, 0}, true, "Default_Layer", 582, "", "", ""},
    {"MidAirFallsToTheGround", {0, 2, 0}, 0.5f, "", {0, -4, 0}, true, "Default_Layer", 580, "", "", ""},
    // Nothing anywhere below: back to where it was picked up, and dropped once more there.
    {"NothingBelowReturnsToThePickUp", {15, 2, 0}, 0, "", {15, -5, 0}, false, "Drag_Layer", 0, "", "", "", false,
     {15, -5, 0}},
    {"NothingBelowFromTheBarGoesToAFreeStand", {15, 2, 0}, 0, "Stand 3", {6, -7.2f, -10}, false, "Character_Layer",
     0, "", "", "", false, {15, -5.12f, 0}},
};

void PrintTo(const CharacterDropCase& c, std::ostream* os) { *os << c.name; }

class CharacterDrop : public ::testing::TestWithParam<CharacterDropCase> {};

TEST_P(CharacterDrop, EndsWhereAChildExpects) {
    const CharacterDropCase& c = GetParam();
    Room room(kDt);
    ASSERT_TRUE(room.loadFixture(kRoomFile)) << room.error->text();
    stage::SceneObject& hero = room.obj("Hero");
    auto& character = room.get<CharacterManager>("Hero");
    stage::SceneObject& body = hero.transform().find("Body")->object();
    character.isAllowToChangeAnimation = !c.fixedPose;
    character.setHandsActive(false);
    hero.transform().setPosition(c.pickUp);
    room.rt.log.clear();

    room.release("Hero", c.at);

    if (c.settleSeconds > 0) {
        room.seconds(c.settleSeconds - kDt);
        EXPECT_GT(stage::distance(hero.transform().position(), c.endPosition), 1e-3f) << "arrived early";
        room.frames(1);
    }
    room.frames(2);

    EXPECT_EQ(parentName(hero), c.parent);
    EXPECT_TRUE(near(hero.transform().position(), c.endPosition));
    EXPECT_EQ(character.isOnGround, c.onGround);
    EXPECT_EQ(sprite(body).sortingLayerName, c.endLayer);
    EXPECT_EQ(sprite(body).sortingOrder, c.endOrder);
    EXPECT_EQ(sprite(hero.transform().find("Dress 0")->object()).sortingOrder, c.endOrder + 1)
        << "the character keeps its own layering";
    stage::SceneObject* last = character.lastInteractedWithObject.get();
    EXPECT_EQ(last ? last->name : "", c.lastArea);
    if (*c.logLine) {
        EXPECT_EQ(room.logCount(c.logLine), 1) << c.logLine;
    }
    EXPECT_EQ(hero.getComponent<stage::Animator>()->currentState(), c.state);
    // Every drop shows the hands again, also one that ends back in the bar.
    EXPECT_TRUE(character.hand(0)->activeSelf());
    EXPECT_TRUE(character.hand(1)->activeSelf());
    const bool inBar = std::string(c.parent).rfind("Stand", 0) == 0;
    EXPECT_EQ(character.isInCharacterBar, inBar);
    if (inBar) {
        EXPECT_NEAR(hero.transform().localScale().x, 0.7f, 1e-5f);
        EXPECT_NEAR(hero.transform().localPosition().length(), 0.f, 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CharacterDrop, ::testing::ValuesIn(kDrops),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(CharacterDrop, PointPlacementSoundsOnceAndRaisesThePlacedEventOnArrival) {
    Room room(kDt);
    ASSERT_TRUE(room.loadFixture(kRoomFile)) << room.error->text();
    PlacingObjectData& bench = room.area("Bench");
    std::vector<std::string> arrived;
    stage::Subscription listening =
        bench.subscribeOnObjectPlaced([&](stage::Transform* point) { arrived.push_back(point->object().name); });

    room.release("Hero", {-4.2f, 0.1f, 0});
    room.seconds(0.2f);
    EXPECT_TRUE(arrived.empty());
    room.seconds(0.1f);
    EXPECT_EQ(arrived, std::vector<std::string>{"Bench Point 1"});
    EXPECT_EQ(room.timesPlayed("game/interactables/tick.wav"), 1);
    EXPECT_EQ(room.obj("Hero").getComponent<stage::Animator>()->currentState(), "Sit");
}

// ------------------------------------------------------------------ depth among neighbours

struct NeighbourCase {
    const char* name;
    float apart;       // world units between the two characters
    bool sameName;     // the neighbour's object bears the character's name
    bool drawnAbove;   // the second one gets the first one's highest order on top of its own
};

const NeighbourCase kNeighbours[] = {
    {"CloseTogetherDrawsTheSecondAbove", 0.05f, false, true},
    {"ApartOnlyTheHeightCounts", 0.2f, false, false},
    {"ANeighbourOfTheSameNameIsIgnored", 0.05f, true, false},
};

void PrintTo(const NeighbourCase& c, std::ostream* os) { *os << c.name; }

class CharacterDepth : public ::testing::TestWithParam<NeighbourCase> {};

TEST_P(CharacterDepth, NeighbourWithinATenth) {
    const NeighbourCase& c = GetParam();
    Room room(kDt);
    ASSERT_TRUE(room.loadFixture(kRoomFile)) << room.error->text();
    room.release("Buddy", {-6, -4.2f, 0});
    auto& buddy = room.get<CharacterManager>("Buddy");
    const int buddyHighest = buddy.GetHighestSortingOrder();
    ASSERT_EQ(buddyHighest, 583);  // 540 + 42, and its dress one above
    if (c.sameName) buddy.object().name = "Hero";

    auto& hero = *room.obj("Hero").getComponent<CharacterManager>();
    room.release("Hero", {-6 + c.apart, -4.2f, 0});
    EXPECT_EQ(hero.GetLowesetSortingOrder(), 582 + (c.drawnAbove ? buddyHighest : 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, CharacterDepth, ::testing::ValuesIn(kNeighbours),
                         [](const auto& test) { return std::string(test.param.name); });

// ------------------------------------------------------------------ hands

TEST(CharacterHands, AMissingArmLeavesItsSlotOutAndIsToldOnce) {
    Room room(kDt);
    std::string text = R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographicSize": 5.4}]},
        {"name": "Floor", "tag": "Ground", "position": [0, -4], "components": [{"type": "BoxCollider2D", "size": [20, 2]}]},
        {"name": "Bar", "position": [0, -6.5], "components": [
            {"type": "SpriteRenderer", "sprite": "game/interactables/square.svg", "drawMode": 1, "size": [10, 2]},
            {"type": "CharacterBarController", "arrayOfStandingPoints": [{"ref": "stand"}]}],
         "children": [{"id": "stand", "name": "Stand", "children": [
            {"name": "Armless", "tag": "Character", "components": [
                {"type": "BoxCollider2D", "size": [1, 2], "offset": [0, 1]}, {"type": "CharacterManager", "AutoGetParts": true}],
             "children": [{"name": "Body", "components": [{"type": "SpriteRenderer", "sprite": "game/interactables/square.svg"}]},
                          {"name": "RightArm_3", "children": [{"name": "Right Hand"}]}]}]}]}
    ]})";
    ASSERT_TRUE(room.loadText(text)) << room.error->text();
    auto& character = room.get<CharacterManager>("Armless");
    EXPECT_EQ(character.hand(0), nullptr);
    EXPECT_EQ(character.hand(1), &room.obj("Right Hand"));
    EXPECT_EQ(room.logCountStartingWith("CharacterManager: \"Armless\" has no left hand"), 1);
    EXPECT_EQ(room.logCountStartingWith("CharacterManager: \"Armless\" has no right hand"), 0);

    // Shown by a drop, hidden by the bar's opening, read when it goes back into the bar.
    room.release("Armless", {0, -4, 0});
    EXPECT_TRUE(room.obj("Right Hand").activeSelf());
    auto& bar = room.get<CharacterBarController>("Bar");
    room.seconds(1);
    bar.OpenPanel();
    room.seconds(1);
    room.lift("Armless");
    room.obj("Armless").transform().setPosition(bar.transform().position() + Vec3{1, 0, 0});
    ItemMover::selectedItem = &room.obj("Armless");
    bar.OnTouchEnded();
    EXPECT_EQ(parentName(room.obj("Armless")), "Stand");
    EXPECT_FALSE(room.named("Right Hand")->activeSelf());
    room.frames(2);
    EXPECT_EQ(room.logCountStartingWith("CharacterManager: \"Armless\" has no left hand"), 1);
}

} // namespace

namespace {

// Without a character bar in the scene, a character picked up low and dropped where nothing
// is stays where it was picked up, and the scene is told once.
TEST(CharacterReturn, WithoutABarItStaysAtItsPickUp) {
    Room room(kDt);
    std::string text = R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographicSize": 5.4}]},
        {"name": "Loner", "tag": "Character", "position": [3, -6], "components": [
            {"type": "BoxCollider2D", "size": [1, 2], "offset": [0, 1]}, {"type": "CharacterManager"}],
         "children": [{"name": "Body", "components": [{"type": "SpriteRenderer", "sprite": "game/interactables/square.svg"}]}]}
    ]})";
    ASSERT_TRUE(room.loadText(text)) << room.error->text();
    for (int i = 0; i < 2; ++i) {
        room.obj("Loner").transform().setPosition({3, -6, 0});
        room.release("Loner", {0, 2, 0});
    }
    EXPECT_TRUE(near(room.obj("Loner").transform().position(), {3, -6, 0}));
    EXPECT_EQ(parentName(room.obj("Loner")), "");
    EXPECT_EQ(room.logCountStartingWith("CharacterManager: the scene has no character bar"), 1);
}

} // namespace

// Garments: a garment let go over a character it fits changes that character's dress and
// goes home; anywhere else it takes a listed area, or goes home. Closets open and close on a
// tap.
#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "game/characters/CharacterManager.h"
#include "game/characters/ClosetScript.h"
#include "game/characters/ClothAttacherObjects.h"
#include "tests/game/room.h"

using namespace game_test;
using stage::Vec3;

namespace {

constexpr float kDt = 0.05f;
constexpr const char* kRoomFile = "game/characters/wardrobe.json";

// The active dress of a character, by index (-1 with none, -2 with more than one).
int activeDress(const CharacterManager& c) {
    int found = -1;
    for (std::size_t i = 0; i < c.arrayOfDress.size(); ++i)
        if (c.arrayOfDress[i]->activeSelf()) found = found == -1 ? static_cast<int>(i) : -2;
    return found;
}

struct DressCase {
    const char* name;
    const char* garment;
    Vec3 at;                 // where the garment is let go (its centre, world units)
    float settleSeconds;
    const char* wearer;      // the character whose dress changes ("" for none)
    int dress;               // then its dress
    const char* parent;      // where the garment ends ("" for its home hook)
    const char* logLine;
};

const DressCase kDresses[] = {
    {"FittingCharacterMadeBeforeTheFloor", "Gown", {0, -3.2f, 0}, 0, "Mia", 2, "", "2"},
    {"FittingCharacterMadeAfterTheFloor", "Gown", {-3, -3.2f, 0}, 0, "Lia", 2, "", "2"},
    {"OverTheChestAlone", "Gown", {0, -2.4f, 0}, 0, "Mia", 2, "", "2"},
    {"WrongKindGoesOnToTheGround", "Gown", {3, -3.2f, 0}, 0, "", 0, "", "Ground Hit Here"},
    {"AnOutfitNobodyHasChangesNothing", "Scarf", {0, -2.4f, 0}, 0, "", 0, "", "Reset From Area"},
    {"OnTheFloorGoesHome", "Gown", {6, -4, 0}, 0, "", 0, "", "Ground Hit Here"},
    {"AListedAreaTakesItOnItsPoint", "Gown", {6, 2.2f, 0}, 0.25f, "", 0, "Basket Point 0", "Object is dragged inside an area"},
    {"AFullAreaBelowIsPassedOver", "Gown", {8, 3, 0}, 0, "", 0, "", "Ground Hit There"},
    {"ASwallowingAreaShrinksItAndSendsItHome", "Gown", {-1, 2.2f, 0}, 0.3f, "", 0, "", "Object is dragged inside an area"},
};

void PrintTo(const DressCase& c, std::ostream* os) { *os << c.name; }

class Dressing : public ::testing::TestWithParam<DressCase> {};

TEST_P(Dressing, ChangesOnlyAFittingCharacterAndGoesHome) {
    const DressCase& c = GetParam();
    Room room(kDt);
    ASSERT_TRUE(room.loadFixture(kRoomFile)) << room.error->text();
    stage::SceneObject& garment = room.obj(c.garment);
    auto& cloth = *garment.getComponent<ClothAttacherObjects>();
    stage::SceneObject* home = cloth.homeParent();
    ASSERT_NE(home, nullptr);
    const Vec3 homeAt = garment.transform().position();
    ASSERT_EQ(garment.transform().siblingIndex(), 1);
    room.rt.log.clear();

    room.release(c.garment, c.at);
    room.seconds(c.settleSeconds);
    room.frames(1);

    for (const char* who : {"Mia", "Lia", "Tom"}) {
        auto& character = room.get<CharacterManager>(who);
        const bool wearer = std::string(who) == c.wearer;
        EXPECT_EQ(activeDress(character), wearer ? c.dress : 0) << who;
        EXPECT_EQ(character.currentDressNumber, wearer ? c.dress : 0) << who;
    }
    if (*c.parent) {
        EXPECT_EQ(parentName(garment), c.parent);
    } else {
        // Home: its hook, its place among the hook's children, its world position, scale 1.
        EXPECT_EQ(garment.transform().parent(), &home->transform());
        EXPECT_EQ(garment.transform().siblingIndex(), 1);
        EXPECT_TRUE(near(garment.transform().position(), homeAt));
        EXPECT_TRUE(near(garment.transform().localScale(), {1, 1, 1}));
        EXPECT_EQ(sprite(garment).sortingLayerName, "Default_Layer");
    }
    EXPECT_GE(room.logCount(c.logLine), 1) << c.logLine;
}

INSTANTIATE_TEST_SUITE_P(Cases, Dressing, ::testing::ValuesIn(kDresses),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Dressing, AnOutfitNobodyHasIsToldOnce) {
    Room room(kDt);
    ASSERT_TRUE(room.loadFixture(kRoomFile)) << room.error->text();
    for (int i = 0; i < 2; ++i) {
        room.release("Scarf", {0, -2.4f, 0});
        room.frames(1);
    }
    EXPECT_EQ(room.logCount("ClothAttacherObjects: \"Scarf\" gives outfit 5, which \"Mia\" does not have"), 1);
    // Called directly, the character refuses it too and keeps its dress.
    auto& mia = room.get<CharacterManager>("Mia");
    mia.ChangeMyDressTo(7);
    EXPECT_EQ(activeDress(mia), 0);
}

TEST(Closet, EachTapOnItsDoorOpensOrShutsIt) {
    Room room(kDt);
    ASSERT_TRUE(room.loadFixture(kRoomFile)) << room.error->text();
    auto& closet = room.get<ClosetScript>("Closet");
    stage::SceneObject& closed = room.obj("Doors Closed");
    stage::SceneObject& open = *room.named("Doors Open");
    EXPECT_FALSE(closet.opened());

    // The closed doors stand in front of the garments: a tap there is the closet's, not a
    // garment's.
    room.down({-6.5f, 1, 0});
    EXPECT_TRUE(CameraController::stop);
    EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
    room.up({-6.5f, 1, 0});
    EXPECT_TRUE(closet.opened());
    EXPECT_TRUE(open.activeSelf());
    EXPECT_FALSE(closed.activeSelf());
    EXPECT_EQ(room.timesPlayed("game/interactables/tick.wav"), 1);
    room.seconds(0.1f);
    EXPECT_FALSE(CameraController::stop) << "the item mover frees the camera after the tap";

    // Open, the garment can be taken; the leaf shuts the closet again.
    room.down({-6.5f, 1, 0});
    EXPECT_EQ(ItemMover::selectedItem.get(), &room.obj("Gown"));
    room.up({-6.5f, 1, 0});
    room.seconds(0.1f);
    room.tap({-8, -0.5f, 0});
    EXPECT_FALSE(closet.opened());
    EXPECT_FALSE(open.activeSelf());
    EXPECT_TRUE(closed.activeSelf());
    EXPECT_EQ(room.timesPlayed("game/interactables/tock.wav"), 1);
}

} // namespace

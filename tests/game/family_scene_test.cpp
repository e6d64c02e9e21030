// The family in the house as a player meets it: the lounge and the bedroom on the program's
// own set-up, checked for what the family's rules need, then played through their replays.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/device/install.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "game/characters/CharacterBarController.h"
#include "game/characters/CharacterManager.h"
#include "game/characters/ClothAttacherObjects.h"
#include "game/characters/EatingHandler.h"
#include "game/characters/EyeScript.h"
#include "game/interactables/IsGlassCheck.h"
#include "game/interactables/PlacingObjectData.h"
#include "tests/game/room.h"

using namespace game_test;

namespace {

// These are the objects' own names. The bar test compares them as a set, so their order here means
// nothing, but the spelling must match the scenes exactly.
const char* const kFamily[] = {"Dad", "Mum", "Boy", "Girl", "Grandpa", "Baby"};

// Walks the room's objects afresh on each call and takes the CharacterManager of those that have
// one. The pointers are borrowed from the scene, so use them only while the room lives. A scene
// without characters gives an empty list, and a loop over that checks nothing.
std::vector<CharacterManager*> family(Room& room) {
    std::vector<CharacterManager*> out;
    for (auto* o : room.all())
        if (auto* c = o->getComponent<CharacterManager>()) out.push_back(c);
    return out;
}

// The name must match exactly, and a clip without events gives false.
bool hasEvent(const stage::AnimationClip& clip, const std::string& function) {
    return std::any_of(clip.events.begin(), clip.events.end(), [&](const auto& e) { return e.function == function; });
}

// The parameter is the scene name handed to loadScene. Tests written with TEST_P run as
// "Rooms/FamilyRoom", the plain TEST ones below as "FamilyRoom", so the two kinds do not clash
// although they share a name.
class FamilyRoom : public ::testing::TestWithParam<const char*> {};

// Runs once for each scene listed at the instantiation below. The checks on a character use
// EXPECT, so one bad character does not hide the others; ASSERT stands only where the next lines
// would dereference the result.
TEST_P(FamilyRoom, HasTheWholeFamilyInItsBar) {
    Room room;
    ASSERT_TRUE(room.loadScene(GetParam())) << room.error->text();
    room.seconds(1);
    // The message is built only when the check fails, that is when there is at least one line, so
    // front() is never called on an empty log.
    EXPECT_TRUE(room.rt.log.lines().empty()) << room.rt.log.lines().front();

    auto* bar = CharacterBarController::instance.get();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->transform().parent()->parent(), &stage::Camera::main(room.rt)->transform())
        << "the bar rides with the camera";
    // Wide enough to cover a 20:9 phone's view, so it scrolls on every screen we ship to.
    EXPECT_GE(bar->myBarRenderer->bounds().size().x, 2 * 5.4f * 20 / 9);

    std::set<std::string> names;
    int locked = 0;
    for (CharacterManager* c : family(room)) {
        stage::SceneObject& o = c->object();
        SCOPED_TRACE(o.name);
        names.insert(o.name);
        EXPECT_TRUE(c->isInCharacterBar);
        EXPECT_EQ(o.tag, "Character");
        // Picked up from the bar means picked up below the threshold that sends it back there.
        EXPECT_LE(o.transform().position().y, CharacterManager::kBarPickUpY);
        // Both are flags, so unequal means exactly one is set: neither both nor none passes.
        EXPECT_NE(c->isMale, c->isFemale);
        EXPECT_NE(c->bounceSound, nullptr);
        EXPECT_NE(c->hand(0), nullptr);
        EXPECT_NE(c->hand(1), nullptr);
        EXPECT_GE(c->arrayOfDress.size(), 2u);
        EXPECT_GE(c->arrayOfPants.size(), 1u);
        // Adds up the flags as 0 or 1. activeSelf is the garment's own switch, so the count does
        // not depend on whether a parent is active. Two dresses on at once would give 2, none
        // would give 0, and both fail.
        int dressesOn = 0, pantsOn = 0;
        for (auto& d : c->arrayOfDress) dressesOn += d->activeSelf();
        for (auto& p : c->arrayOfPants) pantsOn += p->activeSelf();
        EXPECT_EQ(dressesOn, 1);
        EXPECT_EQ(pantsOn, 1);
        EXPECT_NE(o.getComponentInChildren<EyeScript>(stage::Include::Inactive), nullptr);
        auto* mouth = o.getComponentInChildren<EatingHandler>(stage::Include::Inactive);
        ASSERT_NE(mouth, nullptr);
        EXPECT_NE(mouth->mouthEating.get(), nullptr);
        EXPECT_NE(mouth->mouthNotEating.get(), nullptr);
        EXPECT_FALSE(c->arrayOfAreasToCollideWith.empty());
        // The first clip is the pick-up hop with its two events; the seats' clip is a state.
        auto* animator = o.getComponent<stage::Animator>();
        ASSERT_NE(animator, nullptr);
        ASSERT_FALSE(animator->clips.empty());
        EXPECT_TRUE(hasEvent(*animator->clips.front(), "BounceSoundPlay"));
        EXPECT_TRUE(hasEvent(*animator->clips.front(), "ResetMyAnimatorEventValues"));
        EXPECT_TRUE(animator->hasState("Sit"));
        // The child count is how the locked character is recognised: with three children, the
        // third (index 2) has to be the cassette player. Giving another character a third child
        // would make the count of locked ones wrong.
        if (o.transform().childCount() == 3) {
            ++locked;
            EXPECT_EQ(o.transform().child(2)->object().name, "CassettePlayer");
        }
    }
    // Equality works both ways: a missing member fails, and so does an extra character with a name
    // outside the list.
    EXPECT_EQ(names, (std::set<std::string>{std::begin(kFamily), std::end(kFamily)}));
    EXPECT_EQ(locked, 1) << "one character waits for the cassette player; no other has three children";

    // The seats make the family sit.
    for (auto* o : room.all()) {
        // Areas without a clip are passed over, since a placing area need not change the pose.
        if (auto* area = o->getComponent<PlacingObjectData>(); area && area->clipToPlay) {
            EXPECT_EQ(area->clipToPlay->name, "Sit") << o->name;
        }
    }
}

// Test names may hold only letters, digits and underscores, so the first two characters are cut:
// "4-Lounge" becomes "Lounge". A scene with a two-digit number would keep its dash and be refused.
INSTANTIATE_TEST_SUITE_P(Rooms, FamilyRoom, ::testing::Values("4-Lounge", "5-Bedroom"),
                         [](const auto& test) { return std::string(test.param).substr(2); });

// A garment carries an index into the wearer's arrayOfDress, so each character of the matching sex
// needs a dress at that index: index 2 needs at least three dresses.
TEST(FamilyRoom, EveryGarmentFitsTheFamilyItIsFor) {
    Room room;
    ASSERT_TRUE(room.loadScene("5-Bedroom")) << room.error->text();
    int male = 0, female = 0;
    for (auto* o : room.all()) {
        auto* garment = o->getComponent<ClothAttacherObjects>();
        if (!garment) continue;
        SCOPED_TRACE(o->name);
        const bool isMale = o->compareTag("MaleDress");
        ASSERT_TRUE(isMale || o->compareTag("FemaleDress"));
        (isMale ? male : female)++;
        EXPECT_EQ(garment->targetObjectTag, "Character");
        for (CharacterManager* c : family(room)) {
            // Characters of the other sex are skipped, as their dress lists may be shorter than
            // the garment's index.
            if ((isMale && c->isMale) || (!isMale && c->isFemale)) {
                EXPECT_LT(garment->currentIndexHolding, static_cast<int>(c->arrayOfDress.size())) << c->object().name;
            }
        }
    }
    // Without these minimums the loop above would pass in a room that has no garments.
    EXPECT_GE(male, 3);
    EXPECT_GE(female, 3);
}

// A food reaches a mouth through its own list of areas, so each food must list the mouth collider
// of each family member. Adding a character means extending the lists of all six foods.
TEST(FamilyRoom, TheLoungeFeedsTheFamily) {
    Room room;
    ASSERT_TRUE(room.loadScene("4-Lounge")) << room.error->text();
    std::vector<stage::Collider2D*> mouths;
    for (CharacterManager* c : family(room))
        mouths.push_back(c->object().getComponentInChildren<EatingHandler>(stage::Include::Inactive)->object().getComponent<stage::Collider2D>());
    // The space at the end of "Cone " belongs to the object's name; without it the lookup and the
    // comparisons below would not match.
    for (const char* food : {"Apple", "Orange", "Banana", "Cup", "glass", "Cone "}) {
        SCOPED_TRACE(food);
        Interactable& it = room.item(food);
        for (stage::Collider2D* mouth : mouths)
            EXPECT_TRUE(std::any_of(it.arrayOfAreasToCollideWith.begin(), it.arrayOfAreasToCollideWith.end(),
                                    [&](const auto& a) { return a.get() == mouth; }));
        // Held as a std::string so that == compares the text and not the pointers.
        const std::string name = food;
        const bool container = name == "Cup" || name == "glass" || name == "Cone ";
        EXPECT_EQ(room.obj(food).compareTag("liquid"), container);
        // The cocoa and the ice cream come ready; the glass waits for the juice box.
        if (container) {
            EXPECT_EQ(room.obj(food).getComponent<IsGlassCheck>()->isCheckGlass, name != "glass");
        }
    }
}

// What the fridge and the cupboard hold feeds the family as well: the fruit is eaten, the
// milk, the tea and the cocoa are drunk and their cups go back onto their shelves.
TEST(FamilyRoom, TheFridgeAndTheCupboardFeedTheFamily) {
    Room room;
    ASSERT_TRUE(room.loadScene("4-Lounge")) << room.error->text();
    room.seconds(1);
    stage::Transform& cam = stage::Camera::main(room.rt)->transform();
    cam.setPosition({3.9f, cam.position().y, -10});
    CharacterBarController::instance->OpenPanel();
    room.seconds(1);
    // Dad has to be out of the bar before it closes, because his mouth is the target of the drags
    // below.
    room.release("Dad", {6, -3.1f, 0});
    room.seconds(1);
    ASSERT_FALSE(room.get<CharacterManager>("Dad").isInCharacterBar);
    // The bar closed again, the camera is back up and shows the cupboard whole.
    CharacterBarController::instance->ClosePanel();
    room.seconds(1);
    room.tap(room.obj("Fridge").transform().position() + stage::Vec3(0, 1.5f, 0));
    room.tap(room.obj("Wall Cupboard").transform().position());
    room.seconds(0.3f);

    // Looks up by full path, because three of the cases below are objects called "Cup". A wrong
    // path records a failure and returns null, which the ASSERT in the loop catches.
    auto at = [&](const std::string& path) {
        for (stage::SceneObject* o : room.all())
            if (o->transform().path() == path) return o;
        ADD_FAILURE() << "no object at " << path;
        // The cast gives both returns of the lambda the same type; a bare nullptr would not
        // compile.
        return static_cast<stage::SceneObject*>(nullptr);
    };
    struct Case { const char* path; bool drunk; };
    const Case cases[] = {
        {"Fridge Place/Top Shelf/Point 1/Fridge Apple", false},  {"Fridge Place/Top Shelf/Point 2/Fridge Orange", false},
        {"Fridge Place/Bottom Shelf/Point 1/Fridge Banana", false}, {"Fridge Place/Bottom Shelf/Point 2/Cup", true},
        {"Cupboard Place/Cupboard Shelf/Point 1/Cup", true},   {"Cupboard Place/Cupboard Shelf/Point 2/Cup", true},
    };
    // The cases share one room and run in order, so each food is taken with the earlier ones
    // already eaten or put back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        stage::SceneObject* food = at(c.path);
        ASSERT_NE(food, nullptr);
        ASSERT_TRUE(food->activeInHierarchy()) << "the locker is open";
        // Taken before the drag, because the food may hang under another parent afterwards.
        stage::Transform* home = food->transform().parent();
        const stage::Vec3 from = food->transform().position() + stage::Vec3(0, 0.2f, 0);
        const stage::Vec3 mouth = room.obj("Dad").getComponentInChildren<EatingHandler>()->transform().position();
        room.down(from);
        // Stops halfway first, so the item is dragged to the mouth in two moves instead of one
        // jump.
        room.move((from + mouth) * 0.5f);
        room.move(mouth);
        room.up(mouth);
        room.seconds(1.5f);
        if (c.drunk) {
            EXPECT_FALSE(food->getComponent<IsGlassCheck>()->isCheckGlass) << "drunk";
            // Compares the shelves, one level above the points: a cup taken from Point 2 may come
            // back to Point 1 of the same shelf.
            EXPECT_EQ(food->transform().parent()->parent(), home->parent()) << "the empty cup goes back onto its shelf";
            EXPECT_NEAR(food->transform().child(0)->localScale().y, 0, 1e-4f) << "emptied";
        } else {
            EXPECT_FALSE(food->activeSelf()) << "eaten";
        }
    }
}

// A thing put in a hand is drawn in front of the arm holding it, on the character's layer,
// whether the character stands on the floor or sits on the sofa.
TEST(FamilyRoom, AThingInAHandIsDrawnInFrontOfTheHand) {
    // Each place gets a fresh room, so nothing of the first pose carries over into the second.
    struct Case { const char* where; stage::Vec3 at; };
    for (const Case& c : {Case{"on the floor", {-3.2f, -3.1f, 0}}, Case{"on the sofa", {-5.4f, -0.9f, 0}}}) {
        SCOPED_TRACE(c.where);
        Room room;
        ASSERT_TRUE(room.loadScene("4-Lounge")) << room.error->text();
        room.seconds(1);
        CharacterBarController::instance->OpenPanel();
        room.seconds(1);
        room.release("Dad", c.at);
        room.seconds(1);
        stage::SceneObject& hand = *room.get<CharacterManager>("Dad").hand(0);
        stage::SceneObject& arm = hand.transform().parent()->object();
        room.release("Ball", hand.transform().position());
        room.seconds(1);
        // The ball hangs two levels below the hand, with a point between them. This is an ASSERT
        // because the drawing order means nothing if the hand did not take the ball.
        ASSERT_EQ(room.obj("Ball").transform().parent()->parent(), &hand.transform());
        const stage::SpriteRenderer& armSprite = sprite(arm);
        // Checks each sprite of the ball, not only the top one. The order must be strictly higher;
        // one equal to the arm's fails.
        for (auto* r : room.obj("Ball").getComponentsInChildren<stage::SpriteRenderer>()) {
            EXPECT_EQ(r->sortingLayerName, armSprite.sortingLayerName);
            EXPECT_GT(r->sortingOrder, armSprite.sortingOrder);
        }
    }
}

// ------------------------------------------------------------------ replays

TEST(FamilyReplay, TheLoungeFamilyGoesWhereAChildPutsThem) {
    // The checks below describe the state after the whole replay, so a replay that reports a
    // problem ends the test at once.
    Room room;
    ASSERT_TRUE(room.loadScene("4-Lounge")) << room.error->text();
    ASSERT_EQ(room.play("family_lounge.json"), "");
    room.seconds(0.5f);
    EXPECT_EQ(room.obj("Dad").transform().parent()->path(), "Sofa/Seat/Point 2");
    EXPECT_EQ(room.obj("Dad").getComponent<stage::Animator>()->currentState(), "Sit");
    EXPECT_EQ(room.obj("Mum").transform().parent()->path(), "Table/Table Top/Point 2");
    EXPECT_TRUE(room.get<CharacterManager>("Boy").isOnGround);
    // Let go right on the Boy, the Girl is drawn in front of him.
    EXPECT_GT(room.get<CharacterManager>("Girl").GetLowesetSortingOrder(), room.get<CharacterManager>("Boy").GetHighestSortingOrder());
    EXPECT_TRUE(room.get<CharacterManager>("Grandpa").isInCharacterBar) << "locked until the cassette player is won";
    EXPECT_TRUE(room.get<CharacterManager>("Baby").isInCharacterBar);
    EXPECT_FALSE(room.named("Banana")->activeSelf()) << "eaten";
    // Emptied and back home: the cocoa and the cone on the counter, the glass the juice box
    // filled on its mat.
    for (auto [emptied, home] : {std::pair{"Cup", "Counter Top"}, {"Cone ", "Counter Top"}, {"glass", "Spot"}}) {
        EXPECT_FALSE(room.obj(emptied).getComponent<IsGlassCheck>()->isCheckGlass) << emptied;
        // Here the home is the direct parent, unlike the shelf cups above, which sit on a point
        // below their shelf.
        EXPECT_EQ(room.obj(emptied).transform().parent()->object().name, home) << emptied;
    }
    // The juice is emptied through its sprite's height, while the cups in the cupboard test shrink
    // by the scale of their first child.
    EXPECT_NEAR(sprite(room.obj("glass").transform().find("Juice")->object()).size.y, 0, 1e-4f);
    EXPECT_GE(room.timesPlayed("sounds/munch.wav"), 1);
    EXPECT_GE(room.timesPlayed("sounds/bounce.wav"), 5);
}

// Plays the same recording twice, with only the stored win differing. What the recording does with
// Grandpa takes effect in the second run alone; the other five must end up the same in both.
TEST(FamilyReplay, EveryoneGetsDressedInTheBedroomOnceGrandpaIsFree) {
    for (bool won : {false, true}) {
        SCOPED_TRACE(won ? "cassette player won" : "not won yet");
        Room room;
        // Stored before the scene loads, so the win is already there when the characters start. In
        // the first run the key stays absent.
        if (won) room.rt.system<stage::DeviceServices>()->store.set("CassettePlayer", 1);
        ASSERT_TRUE(room.loadScene("5-Bedroom")) << room.error->text();
        ASSERT_EQ(room.play("family_bedroom.json"), "");
        room.seconds(0.5f);
        // The numbers are indices into each character's arrayOfDress. Grandpa is left out because
        // his result depends on the run.
        const std::pair<const char*, int> dressed[] = {{"Dad", 1}, {"Mum", 2}, {"Boy", 2}, {"Girl", 0}, {"Baby", 0}};
        for (auto [who, dress] : dressed) EXPECT_EQ(room.get<CharacterManager>(who).currentDressNumber, dress) << who;
        auto& grandpa = room.get<CharacterManager>("Grandpa");
        // Still locked, he stays in the bar wearing dress 2; once free, the replay leaves him out
        // of the bar in dress 0.
        EXPECT_EQ(grandpa.currentDressNumber, won ? 0 : 2);
        EXPECT_EQ(grandpa.isInCharacterBar, !won);
        EXPECT_EQ(room.obj("Girl").transform().parent()->path(), "Bed/Mattress/Point 1");
        EXPECT_EQ(room.obj("Baby").transform().parent()->path(), "Chair/Seat/Point 1");
        // Every garment is back on its hook.
        for (auto* o : room.all()) {
            if (auto* g = o->getComponent<ClothAttacherObjects>()) {
                // rfind from position 0 is a starts-with test: "Hook 3" gives 0, while "Coat Hook"
                // gives npos and fails.
                EXPECT_EQ(o->transform().parent()->object().name.rfind("Hook", 0), 0u) << o->name;
                // The right parent alone would not show a garment left hanging off its place, so
                // the position is checked too.
                EXPECT_TRUE(near(o->transform().position(), g->homePosition())) << o->name;
            }
        }
        EXPECT_EQ(room.timesPlayed("sounds/closet_open.wav"), 2);
    }
}

} // namespace

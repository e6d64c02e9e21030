// Reactions and liveliness: a mouth eats food and empties filled containers, refuses empty
// ones; a carried item tilts with its grains and loop; eyelids blink; a ride locks its one
// rider.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/physics/box_collider.h"
#include "engine/render/particle_system.h"
#include "engine/time/delayed_calls.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "game/characters/AnimationScript.h"
#include "game/characters/EatingHandler.h"
#include "game/characters/EyeScript.h"
#include "game/characters/InteractableEventHandler.h"
#include "game/interactables/IsGlassCheck.h"
#include "tests/game/room.h"

using namespace game_test;
using stage::Vec3;

namespace {

// Five frames make 0.25 s and ten make 0.5 s, so the waits below end on whole frames.
constexpr float kDt = 0.05f;
constexpr const char* kKitchen = "game/characters/kitchen.json";
constexpr const char* kEatingSound = "game/interactables/tick.wav";

// Where a thing let go lands on a mouth's point: the mouth at (0, 1) or (5, 1), its point
// 0.2 lower.
Vec3 atMouth(const std::string& mouth) { return mouth == "Mouth" ? Vec3{0, 0.8f, 0} : Vec3{5, 0.8f, 0}; }

// The parameter is the name of the mouth to feed; each of the two has its own point in the kitchen
// scene.
class Eating : public ::testing::TestWithParam<const char*> {};

// The timeline is 0.25 s of travel to the point, then a 0.5 s shrink. The checks fall at 0.25 s
// (arrived), 0.5 s (half shrunk) and 0.75 s (gone).
TEST_P(Eating, FoodIsEatenAndGone) {
    const std::string mouth = GetParam();
    Room room(kDt);
    ASSERT_TRUE(room.loadFixture(kKitchen)) << room.error->text();
    stage::SceneObject& pear = room.obj("Pear");
    // The open and closed pictures are checked for "Mouth" alone; with "Bare" the eating itself
    // must run the same way.
    const bool pictures = mouth == "Mouth";

    room.release("Pear", atMouth(mouth));
    room.seconds(0.25f);
    EXPECT_EQ(room.timesPlayed(kEatingSound), 1);
    if (pictures) {
        EXPECT_TRUE(room.named("Mouth Open")->activeSelf());
        EXPECT_FALSE(room.named("Mouth Closed")->activeSelf());
    }
    room.seconds(0.25f);
    // Halfway through the shrink the scale must still be above zero, which tells a gradual shrink
    // from a pear that vanishes on arrival.
    EXPECT_GT(pear.transform().localScale().x, 0.f);
    EXPECT_TRUE(pear.activeSelf()) << "still shrinking";
    room.seconds(0.25f);
    EXPECT_FALSE(pear.activeSelf());
    // Eaten food must also leave the mouth's point, otherwise the point would keep a hidden child.
    EXPECT_EQ(pear.transform().parent(), nullptr);
    if (pictures) {
        EXPECT_FALSE(room.named("Mouth Open")->activeSelf());
        EXPECT_TRUE(room.named("Mouth Closed")->activeSelf());
    }
    // The extra second gives any late call the chance to bring the pear back or send it home, as
    // happens to containers.
    room.seconds(1);
    EXPECT_FALSE(pear.activeSelf()) << "eaten for good";
}

INSTANTIATE_TEST_SUITE_P(Mouths, Eating, ::testing::Values("Mouth", "Bare"));

// One container let go on the mouth, with the child expected to empty and another that must not
// change.
struct ContainerCase {
    const char* name;
    const char* item;
    const char* emptied;  // the child that empties ("" for none)
    const char* kept;     // a child that stays as it was
    // Expected isCheckGlass once the item has arrived; true means the mouth did not empty it.
    bool filledAfter;
};

// The item and child names are looked up exactly as written, so the space at the end of "Cone "
// has to stay.
const ContainerCase kContainers[] = {
    {"GlassLosesItsJuiceButNotItsFront", "glass", "Juice", "Front", false},
    {"CupDrainsItsTea", "Cup", "Tea", "Saucer", false},
    {"ConeLosesItsScoop", "Cone ", "Scoop", "ice cream (1)", false},
    {"AnUnknownNameKeepsItsContent", "Bottle", "", "Milk", true},
};

void PrintTo(const ContainerCase& c, std::ostream* os) { *os << c.name; }

class Drinking : public ::testing::TestWithParam<ContainerCase> {};

// How full a child looks: its drawn height when sliced, else its y scale.
float fill(stage::SceneObject& o) {
    // Both ways of emptying are measured by one number: a sliced sprite loses drawn height while
    // its scale stays, any other sprite loses y scale.
    const stage::SpriteRenderer& r = sprite(o);
    return r.drawMode == stage::SpriteDrawMode::Sliced ? r.size.y : o.transform().localScale().y;
}

// Unlike food, a container survives the shrink: it must be back on its shelf at full scale and
// active 0.75 s after the release. The bottle goes the same way, though its content stays.
TEST_P(Drinking, AFilledContainerIsEmptiedAndGoesHome) {
    const ContainerCase& c = GetParam();
    Room room(kDt);
    ASSERT_TRUE(room.loadFixture(kKitchen)) << room.error->text();
    stage::SceneObject& item = room.obj(c.item);
    // Position and fill are read before the release, because the drop moves the item and the mouth
    // may change its children.
    const Vec3 home = item.transform().position();
    stage::SceneObject& kept = item.transform().find(c.kept)->object();
    const float keptFill = fill(kept);

    room.release(c.item, atMouth("Mouth"));
    room.seconds(0.25f);  // arrived
    EXPECT_TRUE(room.named("Mouth Open")->activeSelf());
    // The filled mark is already settled on arrival, before the content has visibly gone.
    EXPECT_EQ(item.getComponent<IsGlassCheck>()->isCheckGlass, c.filledAfter);
    room.seconds(0.5f);  // the shrink
    EXPECT_EQ(parentName(item), "Shelf");
    EXPECT_TRUE(near(item.transform().position(), home));
    EXPECT_TRUE(near(item.transform().localScale(), {1, 1, 1}));
    EXPECT_TRUE(item.activeSelf());
    EXPECT_TRUE(room.named("Mouth Closed")->activeSelf());
    if (*c.emptied) {
        stage::SceneObject& emptied = item.transform().find(c.emptied)->object();
        // The tea starts draining on arrival at 0.25 s and takes 1 s, so at 0.75 s some is left.
        // The further 0.5 s brings the clock to 1.25 s, when it has to be empty.
        if (std::string(c.item) == "Cup") {
            EXPECT_GT(fill(emptied), 0.f) << "the tea drains over a whole second";
            room.seconds(0.5f);
        }
        EXPECT_NEAR(fill(emptied), 0, 1e-4f);
    }
    // For the bottle this is the main check, as its row names no child that empties and its milk
    // is the kept one.
    EXPECT_NEAR(fill(kept), keptFill, 1e-4f);
    EXPECT_EQ(room.timesPlayed(kEatingSound), 0) << "containers make no eating sound";
}

INSTANTIATE_TEST_SUITE_P(Cases, Drinking, ::testing::ValuesIn(kContainers),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Drinking, AnEmptyContainerIsRefusedAndFalls) {
    Room room(kDt);
    ASSERT_TRUE(room.loadFixture(kKitchen)) << room.error->text();
    // Only the mark is cleared and the juice stays drawn, so the refusal has to follow
    // isCheckGlass and not the look of the glass.
    room.obj("glass").getComponent<IsGlassCheck>()->isCheckGlass = false;
    room.release("glass", atMouth("Mouth"));
    room.seconds(0.25f);
    // By the time it arrives the glass has already been let go from the mouth's point, so it can
    // fall freely.
    EXPECT_EQ(parentName(room.obj("glass")), "");
    // Eleven frames cover the fall from the point at (0, 0.8) straight down to the floor at (0,
    // -4).
    room.seconds(0.55f);
    EXPECT_TRUE(near(room.obj("glass").transform().position(), {0, -4, 0}));
    EXPECT_TRUE(room.item("glass").isOnGround);
    EXPECT_TRUE(room.named("Mouth Open")->activeSelf()) << "the mouth waits for something to eat";
}

// A mouth below the floor (a character in the bar at the bottom of the screen): nothing to
// fall on, so the refused glass goes home instead of hanging in the air.
TEST(Drinking, AnEmptyContainerRefusedWithNoGroundBelowGoesHome) {
    Room room(kDt);
    ASSERT_TRUE(room.loadFixture(kKitchen)) << room.error->text();
    stage::SceneObject& glass = room.obj("glass");
    const Vec3 home = glass.transform().position();
    glass.getComponent<IsGlassCheck>()->isCheckGlass = false;
    // With the floor inactive the search below the mouth finds no ground, which forces the way
    // home.
    room.named("Floor")->setActive(false);
    room.release("glass", atMouth("Mouth"));
    room.seconds(1);
    EXPECT_EQ(parentName(glass), "Shelf");
    EXPECT_TRUE(near(glass.transform().position(), home));
    EXPECT_FALSE(room.item("glass").isOnGround);
}

TEST(Drinking, APlacedEventWithNothingOnThePointDoesNothing) {
    Room room(kDt);
    ASSERT_TRUE(room.loadFixture(kKitchen)) << room.error->text();
    PlacingObjectData& mouth = room.area("Mouth");
    // The event is raised directly, without a drop: first for a real point that has no child, then
    // for no point at all. Neither may open the mouth.
    mouth.PlayObjectPlacedEvent(&room.obj("Mouth Point").transform());
    mouth.PlayObjectPlacedEvent(nullptr);
    room.seconds(1);
    EXPECT_TRUE(room.named("Mouth Closed")->activeSelf());
    EXPECT_FALSE(room.named("Mouth Open")->activeSelf());
    EXPECT_EQ(room.timesPlayed(kEatingSound), 0);
}

// ------------------------------------------------------------------ carried effects

struct CarryCase {
    const char* name;
    // False leaves grainPS null, and the tilt must work without it.
    bool grains;
    // False leaves soundToPlay unset, and then the shared loop source must stay silent.
    bool sound;
};

void PrintTo(const CarryCase& c, std::ostream* os) { *os << c.name; }

class CarriedEffect : public ::testing::TestWithParam<CarryCase> {};

TEST_P(CarriedEffect, TiltsWhileCarriedAndStandsUpAgain) {
    const CarryCase& c = GetParam();
    Room room(kDt);
    room.buildCore();
    Interactable* shaker = room.draggable("Shaker", {0, 0}, 3);
    // The starting tilt is 10 and not 0, so that standing up again is seen to mean returning to
    // the item's own angle.
    shaker->transform().setRotation(10);
    stage::ParticleSystem* grains = nullptr;
    if (c.grains)
        grains = room.addBuilt<stage::ParticleSystem>(*room.object("Grains", &shaker->transform()),
                                                      [](stage::ParticleSystem& p) { p.playOnAwake = false; });
    const auto pour = soundClip("pour", 1);
    auto* effect = room.addBuilt<InteractableEventHandler>(shaker->object(), [&](InteractableEventHandler& e) {
        e.rotationAngle = 150;
        e.grainPS = grains;
        if (c.sound) e.soundToPlay = pour;
    });
    // The frame lets the component start and read the angle, which is why the rotation has to be
    // set before it.
    room.frames(1);
    EXPECT_NEAR(effect->startAngle(), 10, 1e-4f);

    room.down({0, 0, 0});
    room.seconds(0.5f);
    // Wrapping brings the angle into one turn before comparing, so a result that differs by whole
    // turns still counts as equal.
    EXPECT_NEAR(stage::wrapAngle(shaker->transform().rotation()), 150, 1e-3f);
    if (grains) {
        EXPECT_TRUE(grains->isPlaying());
    }
    EXPECT_EQ(room.sound->loopSource->isPlaying(), c.sound);
    if (c.sound) {
        EXPECT_EQ(room.sound->loopSource->clip, pour);
    }

    room.up({0, 0, 0});
    // One frame for the release to take effect, then 0.2 s for the turn back from 150 to 10.
    room.seconds(0.05f + 0.2f);
    EXPECT_NEAR(stage::wrapAngle(shaker->transform().rotation()), 10, 1e-3f);
    if (grains) {
        // Emission is what must stop; grains already in the air may live on, so isPlaying is not
        // asked here.
        EXPECT_FALSE(grains->isEmitting());
    }
    EXPECT_FALSE(room.sound->loopSource->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Cases, CarriedEffect,
                         ::testing::Values(CarryCase{"WithGrainsAndSound", true, true},
                                           CarryCase{"OnlyTilts", false, false}),
                         [](const auto& test) { return std::string(test.param.name); });

// ------------------------------------------------------------------ blinking

// The game times at which the lid switched, from a run of `seconds`.
template <class IsShown>
std::vector<float> switches(Room& room, float seconds, IsShown shown) {
    // The state is sampled once after each frame, so a time is exact to one frame and the state at
    // the start is not reported. Adding 0.5 rounds the frame count: 10 s gives 200 frames even if
    // the division falls just short.
    std::vector<float> at;
    bool was = shown();
    for (int frame = 1; frame <= static_cast<int>(seconds / kDt + 0.5f); ++frame) {
        room.frames(1);
        if (shown() != was) at.push_back(frame * kDt);
        was = shown();
    }
    return at;
}

// Equal delays take the chance out of the timing: 3 s open and 0.25 s closed make a 3.25 s cycle.
// In 10 s that gives switches at 3, 3.25, 6.25, 6.5, 9.5 and 9.75, which are the six expected.
TEST(EyeScript, WithDelaysOfThreeBlinksEveryThreeAndAQuarterSeconds) {
    Room room(kDt);
    room.buildCore();
    stage::SceneObject& lid = *room.object("Lid");
    auto* r = lid.addComponent<stage::SpriteRenderer>();
    room.addBuilt<EyeScript>(lid, [](EyeScript& e) {
        e.minDelay = e.maxDelay = 3;
        e.IsSpriteRendererBased = true;
    });
    room.frames(1);
    // The renderer draws the closed lid, so enabled means the eye is shut.
    EXPECT_FALSE(r->enabled()) << "the eyes start open";
    const std::vector<float> at = switches(room, 10, [&] { return r->enabled(); });
    // closed at 3, open at 3.25, closed at 6.5 ... counted from the first frame
    ASSERT_EQ(at.size(), 6u);
    for (std::size_t k = 0; k < at.size(); ++k) {
        // Even k is a closing and odd k an opening, with k / 2 counting full cycles. For k = 3
        // that is 3.25 * 1 + 3.25 = 6.5.
        const float expected = 3.25f * static_cast<float>(k / 2) + (k % 2 ? 3.25f : 3.f);
        EXPECT_NEAR(at[k], expected, kDt * 1.01f) << "switch " << k;
    }
}

TEST(EyeScript, AnImageLidBlinksAndWithNeitherLidTheTimingRuns) {
    Room room(kDt);
    room.buildCore();
    stage::SceneObject& canvas = *room.object("Canvas");
    canvas.addComponent<stage::Canvas>();
    canvas.addComponent<stage::UiRect>();
    stage::SceneObject& lid = *room.object("Lid", &canvas.transform());
    lid.addComponent<stage::UiRect>();
    auto* image = lid.addComponent<stage::UiImage>();
    room.addBuilt<EyeScript>(lid, [](EyeScript& e) {
        e.minDelay = 1;
        e.maxDelay = 2;
        e.IsImageBased = true;
    });
    // Neither lid flag is set and the object has no renderer or image, so just the timer can be
    // observed.
    auto* plain = room.addBuilt<EyeScript>(*room.object("Nothing"), [](EyeScript& e) { e.minDelay = e.maxDelay = 1; });
    room.frames(1);
    EXPECT_FALSE(image->enabled());
    // Even with the longest delay the first blink closes at 2 s and opens at 2.25 s, so 4.6 s
    // holds at least two switches.
    const std::vector<float> at = switches(room, 4.6f, [&] { return image->enabled(); });
    ASSERT_GE(at.size(), 2u);
    EXPECT_GE(at[0], 1 - kDt);
    EXPECT_LE(at[0], 2 + kDt);
    // The open delay varies between 1 and 2 s, but the lid stays shut for a fixed 0.25 s, give or
    // take a frame.
    EXPECT_NEAR(at[1] - at[0], 0.25f, kDt * 1.01f);
    // A pending delayed call shows that the next step of the cycle is still scheduled.
    EXPECT_TRUE(stage::isInvoking(*plain)) << "the cycle goes on with nothing to show";
}

// ------------------------------------------------------------------ ride locks

class RideLock : public ::testing::TestWithParam<int> {};

// CheckCharacter locks dragging when exactly one rider is found, and CheckCharacter1 gives it
// back. With two riders both stay draggable; with none the loops are empty and the calls merely
// have to cope.
TEST_P(RideLock, OnlyASingleRiderIsLocked) {
    const int riders = GetParam();
    Room room(kDt);
    room.buildCore();
    stage::SceneObject& board = *room.object("Board");
    stage::SceneObject& seat = *room.object("Seat", &board.transform());
    std::vector<Interactable*> onBoard;
    for (int i = 0; i < riders; ++i) {
        Interactable* rider = room.draggable("Rider " + std::to_string(i), {0, 0});
        // Riders hang under the seat, a child of the board, so the script, which is given the
        // board, must look deeper than its direct children.
        rider->transform().setParent(&seat.transform(), false);
        onBoard.push_back(rider);
    }
    stage::SceneObject& ride = *room.object("Ride");
    auto* collider = ride.addComponent<stage::BoxCollider2D>();
    auto* lock = room.addBuilt<AnimationScript>(ride, [&](AnimationScript& a) { a.skateBoard = &board; });
    room.frames(1);

    lock->CheckCharacter();
    for (Interactable* rider : onBoard) EXPECT_EQ(rider->isAllowToDrag, riders != 1);
    lock->CheckCharacter1();
    for (Interactable* rider : onBoard) EXPECT_TRUE(rider->isAllowToDrag);

    // The ride's own collider goes with it.
    lock->setEnabled(false);
    EXPECT_FALSE(collider->enabled());
    lock->setEnabled(true);
    EXPECT_TRUE(collider->enabled());
}

// Zero and two stand on either side of the single rider that gets locked.
INSTANTIATE_TEST_SUITE_P(Riders, RideLock, ::testing::Values(0, 1, 2));

} // namespace

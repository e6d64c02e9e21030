// The character bar: it closes at start and opens and closes with the camera and its
// button, scrolls within its limits, makes room for a character dragged over it, takes
// characters back into its free standing points, sends other items home and keeps its
// locked character until the key is won.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/device/install.h"
#include "engine/ui/button.h"
#include "game/characters/CharacterBarController.h"
#include "game/characters/CharacterManager.h"
#include "tests/game/room.h"

using namespace game_test;
using stage::Vec3;

namespace {

constexpr float kDt = 0.05f;
constexpr const char* kRoomFile = "game/characters/room.json";
// The fixture's bar: 24 x 2 world units under a camera at the origin, the background 10.8
// high, so the closed bar's centre is at y -6.4; on 1920 x 1080 the view is 19.2 wide.
constexpr float kClosedBarY = -6.4f;
constexpr float kBarHeight = 2;
constexpr float kHalfView = 9.6f;

struct Bar {
    Room room{kDt};
    CharacterBarController* bar = nullptr;

    explicit Bar(const std::string& text = "") {
        const bool loaded = text.empty() ? room.loadFixture(kRoomFile) : room.loadText(text);
        if (!loaded) {
            ADD_FAILURE() << room.error->text();
            return;
        }
        bar = &room.get<CharacterBarController>("Bar");
        room.seconds(1);  // the closing movement at start
    }
    void open() {
        bar->PanelButtonFunction();
        room.seconds(1);
    }
    // Active or not: the closed bar is switched off.
    stage::SceneObject& stand(int i) { return *room.named("Stand " + std::to_string(i)); }
    // The name of the character on stand i, "" when it is free.
    std::string on(int i) {
        stage::Transform* child = stand(i).transform().child(0);
        return child ? child->object().name : "";
    }
    float toggleY() { return room.obj("Toggle").transform().localPosition().y; }
    // The world point of stand i, raised by `up`.
    Vec3 over(int i, float up = 0.5f) {
        const Vec3 p = stand(i).transform().position();
        return {p.x, p.y + up, 0};
    }
};

// The fixture with the bar's sprite `width` wide and isScrollingOff set.
std::string barScrollingOff(float width) {
    std::ifstream in(std::string(PLAYHOUSE_TEST_FIXTURES) + "/" + kRoomFile);
    nlohmann::json room = nlohmann::json::parse(in);
    nlohmann::json& bar = room["objects"][0]["children"][0];
    EXPECT_EQ(bar["name"], "Bar");
    bar["components"][0]["size"] = {width, kBarHeight};
    bar["components"][1]["isScrollingOff"] = true;
    return room.dump();
}

TEST(CharacterBar, ClosesAtStartAndOpensAndClosesWithTheCamera) {
    Room room(kDt);
    ASSERT_TRUE(room.loadFixture(kRoomFile)) << room.error->text();
    auto& bar = room.get<CharacterBarController>("Bar");
    auto& anna = room.get<CharacterManager>("Anna");
    // The closing movement runs first: the bar is still there, the button waits.
    EXPECT_TRUE(bar.object().activeSelf());
    EXPECT_FALSE(room.get<stage::Button>("Toggle").interactable);
    EXPECT_TRUE(CameraController::stop);
    EXPECT_FALSE(anna.isAllowToDrag);
    room.seconds(0.8f);
    room.frames(1);
    EXPECT_FALSE(bar.object().activeSelf());
    EXPECT_FALSE(bar.isCharacterPanelOpen);
    EXPECT_TRUE(room.get<stage::Button>("Toggle").interactable);
    EXPECT_FALSE(CameraController::stop);
    EXPECT_NEAR(bar.transform().position().y, kClosedBarY, 1e-4f);
    EXPECT_NEAR(room.obj("Toggle").transform().localPosition().y, 20, 1e-3f);
    EXPECT_NEAR(anna.transform().localScale().x, 0.1f, 1e-4f);

    room.get<stage::Button>("Toggle").Click();
    room.frames(1);
    EXPECT_TRUE(bar.object().activeSelf());
    EXPECT_TRUE(bar.stopped()) << "touches wait for the end of the movement";
    EXPECT_FALSE(room.get<stage::Button>("Toggle").interactable);
    room.seconds(0.8f);
    EXPECT_TRUE(bar.isCharacterPanelOpen);
    EXPECT_FALSE(bar.stopped());
    EXPECT_FALSE(CameraController::stop);
    // The bar rose by its height, the camera came down as far: in the world the bar stays put.
    EXPECT_NEAR(bar.transform().localPosition().y, kClosedBarY + kBarHeight, 1e-4f);
    EXPECT_NEAR(stage::Camera::main(room.rt)->transform().position().y, -kBarHeight, 1e-4f);
    EXPECT_NEAR(bar.transform().position().y, kClosedBarY, 1e-4f);
    EXPECT_NEAR(room.obj("Toggle").transform().localPosition().y, 220, 1e-3f);
    EXPECT_NEAR(anna.transform().localScale().x, 0.7f, 1e-4f);
    EXPECT_FALSE(anna.hand(0)->activeSelf());
    EXPECT_TRUE(anna.isAllowToDrag);

    room.get<stage::Button>("Toggle").Click();
    room.seconds(0.9f);
    EXPECT_FALSE(bar.isCharacterPanelOpen);
    EXPECT_FALSE(bar.object().activeSelf());
    EXPECT_NEAR(stage::Camera::main(room.rt)->transform().position().y, 0, 1e-4f);
    EXPECT_NEAR(room.obj("Toggle").transform().localPosition().y, 20, 1e-3f);
    EXPECT_FALSE(anna.isAllowToDrag);
}

// ------------------------------------------------------------------ scrolling

struct ScrollCase {
    const char* name;
    float fingerTravel;  // world units along x
    float endX;          // the bar's local x
    bool left, right;    // the marks shown
};

const ScrollCase kScrolls[] = {
    {"AlittleToTheRight", 1.5f, 1.5f, true, true},
    {"PastTheRightLimit", 6, 12 - kHalfView, false, true},
    {"PastTheLeftLimit", -6, kHalfView - 12, true, false},
};

void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }

class CharacterBarScroll : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(CharacterBarScroll, FollowsTheFingerWithinItsLimits) {
    const ScrollCase& c = GetParam();
    Bar b;
    b.open();
    EXPECT_NEAR(b.bar->minimumX(), kHalfView - 12, 1e-4f);
    EXPECT_NEAR(b.bar->maximumX(), 12 - kHalfView, 1e-4f);
    // An empty part of the bar, right of the last stand.
    const Vec3 start{9, kClosedBarY, 0};
    b.room.down(start);
    EXPECT_TRUE(CameraController::stop) << "the bar holds the camera while it scrolls";
    b.room.move(start + Vec3{c.fingerTravel * 0.5f, 0, 0});
    b.room.move(start + Vec3{c.fingerTravel, 0, 0});
    b.room.up(start + Vec3{c.fingerTravel, 0, 0});
    EXPECT_NEAR(b.bar->transform().localPosition().x, c.endX, 1e-3f);
    EXPECT_EQ(b.room.named("Left Mark")->activeSelf(), c.left);
    EXPECT_EQ(b.room.named("Right Mark")->activeSelf(), c.right);
    EXPECT_EQ(b.on(0), "Anna") << "a scroll moves nobody";
}

INSTANTIATE_TEST_SUITE_P(Cases, CharacterBarScroll, ::testing::ValuesIn(kScrolls),
                         [](const auto& test) { return std::string(test.param.name); });

struct ScrollingOffCase {
    const char* name;
    float width;
};

void PrintTo(const ScrollingOffCase& c, std::ostream* os) { *os << c.name; }

class CharacterBarScrollingOff : public ::testing::TestWithParam<ScrollingOffCase> {};

TEST_P(CharacterBarScrollingOff, TheBarIsMadeAsWideAsTheView) {
    Bar b(barScrollingOff(GetParam().width));
    ASSERT_NE(b.bar, nullptr);
    EXPECT_NEAR(b.bar->myBarRenderer->bounds().size().x, 2 * kHalfView, 1e-3f);
    EXPECT_NEAR(b.bar->minimumX(), 0, 1e-3f);
    EXPECT_NEAR(b.bar->maximumX(), 0, 1e-3f);
    EXPECT_FALSE(b.bar->isScrollingOff);
}

INSTANTIATE_TEST_SUITE_P(Cases, CharacterBarScrollingOff,
                         ::testing::Values(ScrollingOffCase{"Narrower", 10}, ScrollingOffCase{"Wider", 30}),
                         [](const auto& test) { return std::string(test.param.name); });

// ------------------------------------------------------------------ making room and taking back

struct GapCase {
    const char* name;
    const char* who;       // the character dragged
    Vec3 grab;             // where the finger takes it (world units, the bar open)
    int over;              // the stand it is dragged over
    const char* during[4]; // who stands where while it hovers there
    const char* after[4];  // and once it is let go
    bool annaOut = false;  // before: Anna is out in the room
    bool benLast = false;  // before: Ben stands on stand 3
};

const GapCase kGaps[] = {
    // Stand 3 is the first free one: the occupants of 0, 1 and 2 step right, 0 opens.
    {"FromTheRoomOverTheFirstStand", "Hero", {-8, -3.5f, 0}, 0, {"", "Anna", "Ben", "Carl"},
     {"Hero", "Anna", "Ben", "Carl"}},
    // Anna leaves stand 0, the first free one: Ben steps left and stand 1 opens for her.
    {"FromTheBarOverItsNeighbour", "Anna", {-6, -6.5f, 0}, 1, {"Ben", "", "Carl", ""}, {"Ben", "Anna", "Carl", ""}},
    // Over a free stand there is room already: nobody slides toward the first free one.
    {"OverAFreeStandNobodyMoves", "Hero", {-8, -3.5f, 0}, 3, {"", "Ben", "Carl", ""}, {"", "Ben", "Carl", "Hero"},
     true},
    // With a free stand between, each occupant steps one stand, none twice.
    {"WithAFreeStandBetweenEachStepsOnce", "Hero", {-8, -3.5f, 0}, 3, {"", "Carl", "Ben", ""},
     {"", "Carl", "Ben", "Hero"}, true, true},
};

void PrintTo(const GapCase& c, std::ostream* os) { *os << c.name; }

class CharacterBarGap : public ::testing::TestWithParam<GapCase> {};

TEST_P(CharacterBarGap, NeighboursStepAsideAndTheCharacterTakesTheGap) {
    const GapCase& c = GetParam();
    Bar b;
    b.open();
    if (c.annaOut) b.room.obj("Anna").transform().setParent(nullptr, true);
    if (c.benLast) b.room.obj("Ben").transform().setParent(&b.stand(3).transform(), false);
    auto& character = b.room.get<CharacterManager>(c.who);
    b.room.down(c.grab);
    ASSERT_EQ(ItemMover::selectedItem.get(), &character.object());
    const Vec3 offset = character.transform().position() - c.grab;
    // The character's feet over the stand.
    const Vec3 target = b.over(c.over, 0.3f) - Vec3{offset.x, offset.y, 0};
    // In from straight above the stand, so that it hovers over no other stand on the way.
    const Vec3 above{target.x, -3.5f, 0};
    for (int k = 1; k <= 4; ++k) b.room.move(c.grab + (above - c.grab) * (k / 4.f));
    for (int k = 1; k <= 4; ++k) b.room.move(above + (target - above) * (k / 4.f));
    b.room.seconds(0.3f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b.on(i), c.during[i]) << "stand " << i;
    for (int i = 0; i < 4; ++i) {
        if (stage::Transform* occupant = b.stand(i).transform().child(0)) {
            EXPECT_NEAR(occupant->localPosition().x, 0, 1e-4f) << "the step aside has ended on stand " << i;
        }
    }

    b.room.up(target);
    EXPECT_EQ(ItemMover::selectedItem.get(), nullptr) << "the bar took it";
    b.room.seconds(0.2f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b.on(i), c.after[i]) << "stand " << i;
    EXPECT_TRUE(character.isInCharacterBar);
    EXPECT_NEAR(character.transform().localPosition().length(), 0, 1e-4f);
    EXPECT_TRUE(near(character.transform().localScale(), {0.7f, 0.7f, 1}));
    EXPECT_EQ(sprite(character.transform().find("Body")->object()).sortingLayerName, "Character_Layer");
    EXPECT_FALSE(character.hand(0)->activeSelf());
    EXPECT_FALSE(character.hand(1)->activeSelf());
    EXPECT_EQ(b.room.obj(c.who).getComponent<stage::Animator>()->currentState(), "Idle");
}

INSTANTIATE_TEST_SUITE_P(Cases, CharacterBarGap, ::testing::ValuesIn(kGaps),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(CharacterBar, TakingBackResetsWhatTheHandsHeld) {
    Bar b;
    b.open();
    stage::SceneObject* toy = &b.room.draggable("Toy", {0, 3}, 5)->object();
    b.room.frames(1);
    auto& hero = b.room.get<CharacterManager>("Hero");
    toy->transform().setParent(hero.hand(0)->transform().child(0), false);
    b.room.lift("Hero");
    hero.transform().setPosition(b.over(3));
    ItemMover::selectedItem = &hero.object();
    b.bar->OnTouchEnded();
    EXPECT_EQ(b.on(3), "Hero");
    EXPECT_EQ(parentName(*toy), "");
    EXPECT_TRUE(near(toy->transform().position(), {0, 3, 0}));
}

TEST(CharacterBar, WithEveryStandTakenACharacterJoinsTheFirst) {
    Bar b;
    b.open();
    for (const char* who : {"Hero", "Buddy"}) {
        b.room.lift(who);
        b.room.obj(who).transform().setPosition(b.over(3));
        ItemMover::selectedItem = &b.room.obj(who);
        b.bar->OnTouchEnded();
    }
    EXPECT_EQ(b.on(3), "Hero");
    EXPECT_EQ(b.stand(0).transform().childCount(), 2u);
    EXPECT_EQ(b.stand(0).transform().child(1)->object().name, "Buddy");
}

TEST(CharacterBar, AnyOtherItemLetGoOverItGoesHome) {
    Bar b;
    b.open();
    // Home on the floor, so that the item mover's own drop afterwards keeps it there.
    b.room.draggable("Toy", {0, -4.2f}, 5);
    b.room.frames(1);
    b.room.down({0, -4.2f, 0});
    b.room.move({9, -6, 0});
    b.room.up({9, -6, 0});
    b.room.seconds(0.2f);
    stage::SceneObject& toy = b.room.obj("Toy");
    EXPECT_TRUE(near(toy.transform().position(), {0, -4.2f, 0}));
    EXPECT_EQ(parentName(toy), "");
    for (int i = 0; i < 3; ++i) EXPECT_NE(b.on(i), "Toy");
}

TEST(CharacterBar, TheLockedCharacterWaitsForItsKey) {
    Bar b;
    b.open();
    auto& carl = b.room.get<CharacterManager>("Carl");
    EXPECT_FALSE(carl.isAllowToDrag);
    EXPECT_TRUE(b.room.get<CharacterManager>("Anna").isAllowToDrag);
    const Vec3 atCarl = b.over(2, 0.6f);
    b.room.down(atCarl);
    EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
    b.room.move(atCarl + Vec3{0, 3, 0});
    b.room.up(atCarl + Vec3{0, 3, 0});
    b.room.seconds(0.2f);
    EXPECT_EQ(b.on(2), "Carl");

    // Won: the key named after its third child is 1, and the next opening frees it.
    b.room.rt.system<stage::DeviceServices>()->store.set("Key Box", 1);
    b.bar->PanelButtonFunction();
    b.room.seconds(1);
    b.open();
    EXPECT_TRUE(carl.isAllowToDrag);
    b.room.down(atCarl);
    EXPECT_EQ(ItemMover::selectedItem.get(), &carl.object());
}

TEST(CharacterBar, TheToggleWhileDraggingLetsGoFirst) {
    Bar b;
    b.open();
    b.room.down({-8, -3.5f, 0});
    b.room.move({9, -6.3f, 0});
    b.bar->PanelButtonFunction();
    EXPECT_EQ(b.on(3), "Hero");
    b.room.up({9, -6.3f, 0});
    b.room.seconds(1);
    EXPECT_FALSE(b.bar->isCharacterPanelOpen);
    EXPECT_EQ(b.on(3), "Hero");
}

} // namespace

namespace {

// A bar that goes while its movement holds the camera lock gives the lock back.
TEST(CharacterBar, GoingDuringItsMovementFreesTheCamera) {
    Room room(kDt);
    ASSERT_TRUE(room.loadFixture(kRoomFile)) << room.error->text();
    ASSERT_TRUE(CameraController::stop) << "the closing movement at start holds the camera";
    room.rt.scenes().destroy(&room.obj("Bar"));
    room.frames(2);
    EXPECT_FALSE(CameraController::stop);
}

} // namespace

// The clips a drop plays: the item's animationToTrigger, the area's clipToPlay, and the
// area that takes over the item's clip (which stops the item on its point).
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "tests/game/room.h"

using namespace game_test;

namespace {

// Frames of exactly 0.05 s, so that 0.25 s and 0.5 s tweens end on a known frame.
constexpr float kDt = 0.05f;
constexpr const char* kRoomFile = "game/interactables/room.json";

std::shared_ptr<stage::AnimationClip> clip(const std::string& name) {
    auto c = std::make_shared<stage::AnimationClip>();
    c->name = name;
    c->length = 1;
    return c;
}

// Turning playOnEnable off keeps currentState() empty until a drop plays a clip, which the checks
// against "" rely on.
stage::Animator* giveAnimator(stage::SceneObject& o, std::vector<std::shared_ptr<stage::AnimationClip>> clips) {
    auto* a = o.addComponent<stage::Animator>();
    a->playOnEnable = false;
    a->clips = std::move(clips);
    return a;
}

// Cup owns both clips while Table has only Wiggle, so the state names show which animator played
// and which clip was chosen.
struct AnimRoom : Room {
    std::shared_ptr<stage::AnimationClip> wiggle = clip("Wiggle"), settle = clip("Settle");
    stage::Animator* cupAnim = nullptr;
    stage::Animator* tableAnim = nullptr;
    AnimRoom() : Room(kDt) {
        // A constructor cannot use ASSERT macros, so a failed load returns early and leaves both
        // animators null. Each test must therefore check room.error before touching them.
        if (!loadFixture(kRoomFile)) return;
        cupAnim = giveAnimator(obj("Cup"), {wiggle, settle});
        tableAnim = giveAnimator(obj("Table"), {wiggle});
        item("Cup").animationToTrigger = wiggle;
    }
};

TEST(ItemDropClips, AreaWithoutPointsPlaysTheItemsClipOnTheItem) {
    AnimRoom room;
    ASSERT_FALSE(room.error.has_value()) << room.error->text();
    room.release("Cup", {-6.3f, 2.1f, 0});
    EXPECT_EQ(room.cupAnim->currentState(), "Wiggle");
}

TEST(ItemDropClips, AreaWithoutItsOwnClipPlaysTheItemsClipAndHoldsTheItemOnThePoint) {
    AnimRoom room;
    ASSERT_FALSE(room.error.has_value()) << room.error->text();
    // Added before the release, because the drop is expected to clear isAllowToChangeAnimation on
    // the area's own Interactable when the area takes over the clip.
    Interactable* tableItem = room.obj("Table").addComponent<Interactable>();
    int placed = 0;
    auto onTable = room.area("Table").subscribeOnObjectPlaced([&](stage::Transform*) { ++placed; });

    room.release("Cup", {0.8f, 0.1f, 0});
    EXPECT_EQ(room.tableAnim->currentState(), "Wiggle");
    EXPECT_EQ(room.cupAnim->currentState(), "");
    EXPECT_FALSE(tableItem->isAllowToChangeAnimation);
    // Ten frames, well past the 0.3 s in which the next test's flight lands, so a count of zero
    // means the flight was stopped and is not merely still under way.
    room.seconds(0.5f);
    EXPECT_EQ(room.obj("Cup").transform().localPosition(), (stage::Vec3{0, 0, 0}));
    EXPECT_EQ(placed, 0) << "the stopped flight never completes";
    EXPECT_EQ(room.item("Cup").lastInteractedWithObject.get(), &room.obj("Table"));
}

TEST(ItemDropClips, AreaClipPlaysOnTheItemAndTheFlightGoesOn) {
    AnimRoom room;
    ASSERT_FALSE(room.error.has_value()) << room.error->text();
    // Settle differs from the item's own Wiggle, so the state check proves that the area's clip
    // wins over animationToTrigger.
    room.area("Table").clipToPlay = room.settle;
    int placed = 0;
    auto onTable = room.area("Table").subscribeOnObjectPlaced([&](stage::Transform*) { ++placed; });
    room.release("Cup", {0.8f, 0.1f, 0});
    EXPECT_EQ(room.cupAnim->currentState(), "Settle");
    EXPECT_EQ(room.tableAnim->currentState(), "");
    room.seconds(0.3f);
    EXPECT_EQ(placed, 1);
}

TEST(ItemDropClips, MissingAnimatorIsToldOnceAndTheDropGoesOn) {
    // A plain Room rather than AnimRoom, so no animator is given to Cup although its clip is set.
    Room room(kDt);
    ASSERT_TRUE(room.loadFixture(kRoomFile)) << room.error->text();
    room.item("Cup").animationToTrigger = clip("Wiggle");
    room.release("Cup", {-6.3f, 2.1f, 0});
    // The second drop repeats the failed lookup at a slightly different spot, so a warning logged
    // per drop would count 2 below.
    room.release("Cup", {-6.4f, 2.1f, 0});
    EXPECT_EQ(parentName(room.obj("Cup")), "Shelf");
    int lines = 0;
    for (const auto& l : room.rt.log.lines()) lines += l.find("has no Animator") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

} // namespace

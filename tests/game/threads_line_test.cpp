// The thread a player sees: drawn from the fixed point through the template's points to the
// toy, following it while dragged within its rectangle; one line per item however often the
// item is switched off and on; lifted into the drag layer by a press on a ThreadHandler.
#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"
#include "engine/render/line_renderer.h"
#include "game/interactables/AttacherObjects.h"
#include "game/interactables/ThreadHandler.h"
#include "game/interactables/ThreadRenderer.h"
#include "tests/game/room.h"

using namespace game_test;
using stage::Vec3;

namespace {

// Frames of 0.05 s, so that the 0.05 s drop delay and 0.25 s tweens end on known frames.
constexpr float kDt = 0.05f;

// A toy hanging by a thread (tests/fixtures/game/threads/room.json), driven by scripted
// touches through the real dispatcher and item mover.
struct ThreadRoom : Room {
    ThreadRoom() : Room(kDt) {}
    bool load() { return loadFixture("game/threads/room.json"); }
    AttacherObjects& toy() { return get<AttacherObjects>("Toy"); }
    stage::LineRenderer* line(AttacherObjects& a) {
        stage::SceneObject* t = a.thread.get();
        return t ? t->getComponent<stage::LineRenderer>() : nullptr;
    }
    // Picks the toy where it hangs, drags it to `to` and lets go; returns after the frame
    // in which the drop ran (0.05 s after the release).
    void dragToyTo(Vec3 to) {
        down(obj("Toy").transform().position());
        move(to);
        up(to);
        frames(1);
    }
    // Active objects tagged "Thread": the lines a player can see.
    std::size_t visibleThreads() { return rt.scenes().findAllWithTag("Thread").size(); }
};

void expectNear(Vec3 a, Vec3 b, const char* what) {
    EXPECT_LT(stage::distance(a, b), 1e-4f) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                            << ", " << b.y << ", " << b.z << ")";
}

// The line runs from the ceiling through the template's middle point to the toy's knot.
void expectLineOnToy(ThreadRoom& room, AttacherObjects& toy) {
    stage::LineRenderer* line = room.line(toy);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->positionCount(), 3);
    expectNear(line->getPosition(0), room.obj("Ceiling").transform().position(), "fixed end");
    expectNear(line->getPosition(1), toy.thread->transform().position() + Vec3(0.2f, -1, 0), "middle point");
    expectNear(line->getPosition(2), toy.endingMovingPoint->transform().position(), "moving end");
}

struct RectCase {
    const char* name;
    Vec3 finger;
    Vec3 expected;
};

// The rectangle is x -6..6, y -2..3; the toy starts at z 0.3.
const RectCase kRect[] = {
    {"Inside", {1.5f, -0.5f, 0}, {1.5f, -0.5f, 0}},
    {"PastTheRight", {9, 1, 0}, {6, 1, 0}},
    {"PastTheLeftAndBelow", {-8, -4, 0}, {-6, -2, 0}},
    {"AboveTheTop", {2, 4.5f, 0}, {2, 3, 0}},
};

void PrintTo(const RectCase& c, std::ostream* os) { *os << c.name; }

class ThreadDragRect : public ::testing::TestWithParam<RectCase> {};

TEST_P(ThreadDragRect, ToyStaysInsideAtZeroAndTheLineFollowsIt) {
    const RectCase& c = GetParam();
    ThreadRoom room;
    ASSERT_TRUE(room.load()) << room.error->text();
    AttacherObjects& toy = room.toy();
    room.down(toy.transform().position());
    room.move(c.finger);
    expectNear(toy.transform().position(), c.expected, "toy");
    expectLineOnToy(room, toy);  // in the same frame, not one behind
}

INSTANTIATE_TEST_SUITE_P(Cases, ThreadDragRect, ::testing::ValuesIn(kRect),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(ThreadLine, StyledFromTheItemAndFollowsItsFlight) {
    ThreadRoom room;
    ASSERT_TRUE(room.load()) << room.error->text();
    AttacherObjects& toy = room.toy();
    stage::LineRenderer* line = room.line(toy);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->startColor, (stage::Color{0.2f, 0.4f, 0.6f, 1})) << "colour with alpha 1";
    EXPECT_EQ(line->endColor, (stage::Color{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_EQ(line->startWidth, 0.04f);
    EXPECT_EQ(line->endWidth, 0.04f);
    EXPECT_EQ(toy.thread->transform().parent(), nullptr) << "the thread is at the top of the hierarchy";
    expectLineOnToy(room, toy);

    // Tweens move the toy after the frame's updates, so in flight the line may trail the
    // toy by that one frame's step, never more; at rest it is exact.
    room.dragToyTo({4.3f, 0.1f, 0});
    for (int f = 0; f < 4; ++f) {
        const Vec3 before = toy.endingMovingPoint->transform().position();
        room.frames();
        const Vec3 now = toy.endingMovingPoint->transform().position();
        EXPECT_LE(stage::distance(line->getPosition(2), now), stage::distance(before, now) + 1e-4f) << "frame " << f;
    }
    room.frames(2);
    expectLineOnToy(room, toy);
}

// A thread item whose scene sets no colour or width gets the plain defaults: a zero-width
// line, black and opaque.
TEST(ThreadLine, UnsetStyleGivesAZeroWidthOpaqueBlackLine) {
    ThreadRoom room;
    ASSERT_TRUE(room.load()) << room.error->text();
    stage::SceneObject* o = room.rt.scenes().createObject("PlainToy");
    o->setActive(false);
    auto* plain = o->addComponent<AttacherObjects>();
    plain->ThreadTemplate = &room.obj("ThreadTemplate");
    o->setActive(true);
    room.frames();
    stage::LineRenderer* line = room.line(*plain);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->startWidth, 0.f);
    EXPECT_EQ(line->endWidth, 0.f);
    EXPECT_EQ(line->startColor, (stage::Color{0, 0, 0, 1}));
    EXPECT_EQ(line->endColor, (stage::Color{0, 0, 0, 1}));
}

// Switched off, the toy's line disappears with it; switched on again, the same line is back
// and no stale line stays behind, however often this happens.
TEST(ThreadLine, ReEnablingKeepsOneLinePerItem) {
    ThreadRoom room;
    ASSERT_TRUE(room.load()) << room.error->text();
    AttacherObjects& toy = room.toy();
    stage::SceneObject* first = toy.thread.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(room.visibleThreads(), 1u);

    for (int round = 0; round < 3; ++round) {
        room.obj("Mobile").setActive(false);
        room.frames();
        EXPECT_EQ(room.visibleThreads(), 0u) << "round " << round;
        stage::SceneObject* mobile = nullptr;
        for (stage::Transform* r : room.rt.scenes().active().roots())
            if (r->object().name == "Mobile") mobile = &r->object();
        ASSERT_NE(mobile, nullptr);
        mobile->transform().setPosition({-2, 0.5f, 0});
        mobile->setActive(true);
        room.frames();
        EXPECT_EQ(room.visibleThreads(), 1u) << "round " << round;
        EXPECT_EQ(toy.thread.get(), first) << "the same thread comes back";
        expectLineOnToy(room, toy);
        mobile->transform().setPosition({1, 0.5f, 0});
    }
}

TEST(ThreadLine, ACopyGetsItsOwnLineAndTakesItAwayWhenDestroyed) {
    ThreadRoom room;
    ASSERT_TRUE(room.load()) << room.error->text();
    stage::SceneObject* copy = room.rt.scenes().clone(room.obj("Mobile"));
    copy->transform().setPosition({-3, 0.5f, 0});
    room.frames(2);
    AttacherObjects& mine = room.toy();
    AttacherObjects* theirs = copy->getComponentInChildren<AttacherObjects>();
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(room.visibleThreads(), 2u);
    EXPECT_NE(theirs->thread.get(), mine.thread.get());
    expectLineOnToy(room, mine);
    expectLineOnToy(room, *theirs);

    room.rt.scenes().destroy(copy);
    room.frames();
    EXPECT_EQ(room.visibleThreads(), 1u) << "no line left hanging from a destroyed item";
    expectLineOnToy(room, mine);
}

TEST(ThreadLine, PressOnThreadHandlerLiftsEveryLine) {
    ThreadRoom room;
    ASSERT_TRUE(room.load()) << room.error->text();
    stage::SceneObject* copy = room.rt.scenes().clone(room.obj("Mobile"));
    room.frames();
    AttacherObjects* theirs = copy->getComponentInChildren<AttacherObjects>();
    ASSERT_EQ(room.line(room.toy())->sortingLayerName, "Default_Layer");
    // The engine's press on a collider (a touch that begins on it, in a run that draws).
    stage::Collider2D* pressed = room.rt.system<stage::PhysicsWorld>()->pressAt({-7, 3});
    ASSERT_NE(pressed, nullptr);
    EXPECT_EQ(pressed->object().name, "RopePull");
    EXPECT_EQ(room.line(room.toy())->sortingLayerName, "Drag_Layer");
    EXPECT_EQ(room.line(*theirs)->sortingLayerName, "Drag_Layer");
}

TEST(ThreadLine, WithoutTemplateSaysSoOnceAndStillSpringsBack) {
    ThreadRoom room;
    ASSERT_TRUE(room.load()) << room.error->text();
    stage::SceneObject* o = room.rt.scenes().createObject("LooseToy");
    o->setActive(false);
    o->transform().setPosition({-2, 2, 0});
    o->addComponent<stage::SpriteRenderer>()->sprite = room.obj("Toy").getComponent<stage::SpriteRenderer>()->sprite;
    auto* loose = o->addComponent<AttacherObjects>();
    o->setActive(true);
    room.frames();
    o->setActive(false);
    o->setActive(true);
    room.frames();
    const std::string told = "AttacherObjects: LooseToy has no ThreadTemplate, no thread is drawn";
    EXPECT_EQ(room.logCount(told), 1);
    EXPECT_FALSE(loose->thread);

    o->transform().setPosition({-1, 1, 0});
    loose->InteractedWith();
    room.frames(6);
    expectNear(o->transform().position(), {-2, 2, 0}, "sprung back");
}

} // namespace

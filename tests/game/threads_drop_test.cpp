// Where a released thread-attached toy ends up: hung on a listed area's nearest free point
// (turned to -160 degrees in a 0.25 s flight, then the placed event), left where it was
// released inside a listed area without points (disabled or not), or sprung back to where it
// hangs in 0.25 s, after which every thread line drops back to "Default_Layer".
#include <gtest/gtest.h>

#include "engine/render/line_renderer.h"
#include "game/interactables/AttacherObjects.h"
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
};

struct DropCase {
    const char* name;
    Vec3 release;           // world point where the finger lets go
    bool flies;             // a 0.25 s move follows the drop
    const char* parent;
    Vec3 endWorld;          // the toy's world position once settled
    float endRotation;      // world degrees
    int endOrder;           // the toy sprite's order on "Default_Layer"
    const char* logLine;    // "" for none
    const char* placedAt;   // the point passed to the placed event ("" for no event)
    const char* sound;      // clip played on the effect channel ("" for silence)
};

// The probe also finds the toy's own collider (listed first) and the Lamp beside the hooks.
// The toy hangs at world (0, 2, 0.3), rotated 10 degrees, at order 5, under Mobile.
const DropCase kDrops[] = {
    {"OutsideEveryAreaSpringsBack", {-1, 1, 0}, true, "Mobile", {0, 2, 0.3f}, 10, 5, "", "", ""},
    {"FreePointHangsTurned", {4.3f, 0.1f, 0}, true, "HookPoint1", {4.5f, 0, 0}, -160, 30,
     "Attacher Object is dragged inside an area 1", "HookPoint1", ""},
    {"OtherPointWhenNearer", {3.6f, 0.3f, 0}, true, "HookPoint0", {3.5f, 0, 0}, -160, 30,
     "Attacher Object is dragged inside an area 1", "HookPoint0", ""},
    {"AreaIndexCountsEveryColliderHit", {4.6f, 0.1f, 0}, true, "HookPoint1", {4.5f, 0, 0}, -160, 30,
     "Attacher Object is dragged inside an area 2", "HookPoint1", ""},
    {"AreaWithoutPointsKeepsTheReleasePoint", {-4.2f, 0.2f, 0}, false, "Shelf", {-4.2f, 0.2f, 0}, 10, 12,
     "Attacher Object is dragged inside an area 1", "", "game/interactables/tick.wav"},
    {"DisabledAreaStillTakesIt", {-4, -1.6f, 0}, false, "SleepyShelf", {-4, -1.6f, 0}, 10, 14,
     "Attacher Object is dragged inside an area 1", "", ""},
    {"FullAreaSpringsBack", {4, -1.6f, 0}, true, "Mobile", {0, 2, 0.3f}, 10, 5,
     "Attacher Object is dragged inside an area 1", "", ""},
    {"UnlistedAreaSpringsBack", {0, -1.6f, 0}, true, "Mobile", {0, 2, 0.3f}, 10, 5, "", "", ""},
};

void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class ThreadDrop : public ::testing::TestWithParam<DropCase> {};

TEST_P(ThreadDrop, EndsWhereAChildExpects) {
    const DropCase& c = GetParam();
    ThreadRoom room;
    ASSERT_TRUE(room.load()) << room.error->text();
    stage::SceneObject& toy = room.obj("Toy");
    auto& sprite = *toy.getComponent<stage::SpriteRenderer>();
    std::vector<std::string> placed;
    auto onHooks = room.obj("Hooks").getComponent<PlacingObjectData>()->subscribeOnObjectPlaced(
        [&](stage::Transform* p) { placed.push_back(p ? p->object().name : "(none)"); });
    room.rt.log.clear();

    room.dragToyTo(c.release);
    ASSERT_FALSE(ItemMover::selectedItem) << "the drop has run";
    EXPECT_EQ(parentName(toy), c.parent);
    EXPECT_EQ(sprite.sortingLayerName, "Default_Layer");
    EXPECT_EQ(sprite.sortingOrder, c.endOrder);
    EXPECT_EQ(toy.transform().localScale(), Vec3(1, 1, 1)) << "original scale, not the drag scale";

    if (c.flies) {
        room.frames(4);
        EXPECT_GT(stage::distance(toy.transform().position(), c.endWorld), 1e-3f) << "arrived early";
        EXPECT_TRUE(placed.empty()) << "placed event before arrival";
        room.frames(1);
    }
    EXPECT_LT(stage::distance(toy.transform().position(), c.endWorld), 1e-4f);
    EXPECT_NEAR(stage::wrapAngle(toy.transform().rotation() - c.endRotation), 0, 1e-3f);

    EXPECT_EQ(placed, *c.placedAt ? std::vector<std::string>{c.placedAt} : std::vector<std::string>{});
    if (*c.logLine) {
        EXPECT_EQ(room.logCount(c.logLine), 1) << c.logLine;
    }
    EXPECT_FALSE(toy.getComponent<AttacherObjects>()->isOnGround) << "the thread drop leaves isOnGround alone";

    std::vector<std::string> clips;
    for (const auto& s : room.sounds())
        if (s.oneShot) clips.push_back(s.clip);
    EXPECT_EQ(clips, *c.sound ? std::vector<std::string>{c.sound} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, ThreadDrop, ::testing::ValuesIn(kDrops),
                         [](const auto& test) { return std::string(test.param.name); });

// The spring-back restores the hanging place exactly: local position, parent, rotation and
// scale; the lines drop from "Drag_Layer" to "Default_Layer" only when it has arrived.
TEST(ThreadSpringBack, LinesReturnToDefaultLayerOnlyOnArrival) {
    ThreadRoom room;
    ASSERT_TRUE(room.load()) << room.error->text();
    AttacherObjects& toy = room.toy();
    stage::LineRenderer* line = room.line(toy);
    ASSERT_NE(line, nullptr);
    const Vec3 hanging = toy.transform().localPosition();
    EXPECT_EQ(toy.hangingPosition(), hanging);

    room.down(toy.transform().position());
    EXPECT_EQ(line->sortingLayerName, "Drag_Layer") << "the item mover lifts the line with the toy";
    room.move({-2, 1, 0});
    room.up({-2, 1, 0});
    room.frames();  // the drop
    room.frames(4);
    EXPECT_EQ(line->sortingLayerName, "Drag_Layer") << "still flying home";
    room.frames(1);
    EXPECT_EQ(line->sortingLayerName, "Default_Layer");
    EXPECT_EQ(toy.transform().localPosition(), hanging);
    EXPECT_EQ(toy.transform().localRotation(), 10.f);
    EXPECT_EQ(toy.transform().localScale(), Vec3(1, 1, 1));
}

} // namespace

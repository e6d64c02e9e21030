// The drop building blocks with the choices the base drop does not make (the depth that
// waits for the landing, a vertical drop that keeps the area's layer until it lands, areas
// taken up whether enabled or not), as the character and garment drops use them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "game/interactables/DropQueries.h"
#include "tests/game/room.h"

using namespace game_test;
using stage::Vec3;

namespace {

// Frames of exactly 0.05 s, so that 0.25 s and 0.5 s tweens end on a known frame.
constexpr float kDt = 0.05f;
constexpr const char* kRoomFile = "game/interactables/room.json";

// An item whose drop is made of the blocks, opened up for the test.
struct BlockItem : Interactable {
    using Interactable::AreaEntry;
    using Interactable::AreaRule;
    using Interactable::Placement;
    using Interactable::placeInPointlessArea;
    using Interactable::placeOnAreaPoint;
    using Interactable::probeAreaList;
};

BlockItem& addBlockItem(Room& room, Vec3 at) {
    stage::SceneObject* o = room.object("Mug");
    o->transform().setPosition(at);
    auto* sprite = o->addComponent<stage::SpriteRenderer>();
    sprite->sprite = room.box(1, 1);
    sprite->sortingOrder = 3;
    auto* item = o->addComponent<BlockItem>();
    room.frames(1);
    item->arrayOfAreasToCollideWith = {room.obj("Shelf").getComponent<stage::Collider2D>(),
                                       room.obj("Table").getComponent<stage::Collider2D>()};
    sprite->sortingLayerName = "Drag_Layer";  // as the item mover leaves it
    return *item;
}

} // namespace

// With depthOnArrival the item keeps its drag layer and order during the flight or drop, the
// placed event comes before the depth, and the area's order arrives with the landing.
TEST(DropBlocks, DepthCanWaitForTheLanding) {
    Room room(kDt);
    ASSERT_TRUE(room.loadFixture(kRoomFile)) << room.error->text();
    BlockItem& mug = addBlockItem(room, {0.8f, 0.1f, 0});
    const stage::SpriteRenderer& look = sprite(mug.object());
    BlockItem::Placement how;
    how.depthOnArrival = true;
    how.playSound = false;

    std::vector<std::string> layerAtPlacedEvent;
    auto onTable = room.area("Table").subscribeOnObjectPlaced([&](stage::Transform*) { layerAtPlacedEvent.push_back(look.sortingLayerName); });
    bool arrived = false;
    ASSERT_TRUE(mug.placeOnAreaPoint(room.area("Table"), 2, how, 0.25f, [&] { arrived = true; }));
    EXPECT_EQ(parentName(mug.object()), "TablePoint2");
    EXPECT_EQ(look.sortingLayerName, "Drag_Layer");
    EXPECT_EQ(look.sortingOrder, 3);
    EXPECT_TRUE(room.sounds().empty()) << "no placement sound when the placement says so";
    room.seconds(0.2f);
    EXPECT_FALSE(arrived);
    EXPECT_EQ(look.sortingLayerName, "Drag_Layer");
    room.seconds(0.1f);
    EXPECT_TRUE(arrived);
    EXPECT_EQ(layerAtPlacedEvent, (std::vector<std::string>{"Drag_Layer"}));
    EXPECT_EQ(look.sortingLayerName, "Default_Layer");
    EXPECT_EQ(look.sortingOrder, 20);
    EXPECT_TRUE(near(mug.transform().position(), {1, 0.2f, 0}));

    // An area without points, dropped onto from above in half a second.
    mug.transform().setParent(nullptr, true);
    mug.transform().setPosition({-5.5f, 4, 0});
    mug.object().getComponent<stage::SpriteRenderer>()->sortingLayerName = "Drag_Layer";
    arrived = false;
    mug.placeInPointlessArea(room.area("Shelf"), how, 0.5f, [&] { arrived = true; });
    EXPECT_EQ(parentName(mug.object()), "Shelf");
    EXPECT_EQ(look.sortingLayerName, "Drag_Layer");
    room.seconds(0.45f);
    EXPECT_FALSE(arrived);
    room.seconds(0.1f);
    EXPECT_TRUE(arrived);
    EXPECT_TRUE(near(mug.transform().position(), {-5.5f, 2, 0}));
    EXPECT_EQ(look.sortingLayerName, "Default_Layer");
    EXPECT_EQ(look.sortingOrder, 10);
}

// A disabled area is taken up only under EnabledOrNot; under EnabledOnly its collider is an
// ordinary hit. Entries are met in list order, and a listed entry that declines lets the
// walk go on to the next entry that is the same collider.
TEST(DropBlocks, ProbeTakesDisabledAreasOnlyWhenAsked) {
    Room room(kDt);
    ASSERT_TRUE(room.loadFixture(kRoomFile)) << room.error->text();
    BlockItem& mug = addBlockItem(room, {-6, 2, 0});
    stage::Collider2D* shelf = room.obj("Shelf").getComponent<stage::Collider2D>();
    mug.arrayOfAreasToCollideWith.push_back(shelf);  // entries 0 and 2 are the shelf
    room.area("Shelf").setEnabled(false);
    std::vector<stage::Collider2D*> hits;
    collidersInCircle(room.rt, {-6, 2}, 0.1f, hits);
    ASSERT_EQ(hits, (std::vector<stage::Collider2D*>{shelf}));

    for (auto rule : {BlockItem::AreaRule::EnabledOnly, BlockItem::AreaRule::EnabledOrNot}) {
        std::vector<std::string> seen;
        const bool placed = mug.probeAreaList(
            hits, rule,
            [&](const BlockItem::AreaEntry& e) {
                seen.push_back("entry " + std::to_string(e.entry) + " of hit " + std::to_string(e.hitIndex));
                return e.entry == 2;
            },
            [&](const stage::Collider2D& hit, int) {
                seen.push_back("other " + hit.object().name);
                return false;
            });
        if (rule == BlockItem::AreaRule::EnabledOnly) {
            EXPECT_FALSE(placed);
            EXPECT_EQ(seen, (std::vector<std::string>{"other Shelf"}));
        } else {
            EXPECT_TRUE(placed);
            EXPECT_EQ(seen, (std::vector<std::string>{"entry 0 of hit 0", "entry 2 of hit 0"}));
        }
    }
}

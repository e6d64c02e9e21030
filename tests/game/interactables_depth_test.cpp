// The depth rules: by place, by world height, and the scene-wide sort of grounded items.
#include <gtest/gtest.h>

#include "engine/render/particle_system.h"
#include "engine/ui/canvas.h"
#include "game/interactables/SortOrderManager.h"
#include "tests/game/room.h"

using namespace game_test;

namespace {

// Frames of exactly 0.05 s, so that 0.25 s and 0.5 s tweens end on a known frame.
constexpr float kDt = 0.05f;
constexpr const char* kRoomFile = "game/interactables/room.json";

// An item built in code: an Interactable on `name` with one sprite per order (the first on
// the root, the others on children).
struct Built {
    stage::SceneObject* root;
    Interactable* item;
};
Built makeItem(Room& room, const std::string& name, std::vector<int> orders, float y = 0, bool onGround = false) {
    stage::SceneObject* root = room.rt.scenes().createObject(name);
    root->transform().setPosition({0, y, 0});
    for (std::size_t i = 0; i < orders.size(); ++i) {
        stage::SceneObject* holder =
            i == 0 ? root : room.rt.scenes().createObject(name + "Part" + std::to_string(i), &root->transform());
        holder->addComponent<stage::SpriteRenderer>()->sortingOrder = orders[i];
    }
    Interactable* it = root->addComponent<Interactable>();
    it->isOnGround = onGround;
    return {root, it};
}
std::vector<int> orders(stage::SceneObject& root) {
    std::vector<int> out;
    for (auto* r : root.getComponentsInChildren<stage::SpriteRenderer>(stage::Include::Inactive))
        out.push_back(r->sortingOrder);
    return out;
}

void setOrders(stage::SceneObject& root, std::vector<int> o) {
    auto rs = root.getComponentsInChildren<stage::SpriteRenderer>(stage::Include::Inactive);
    for (std::size_t i = 0; i < o.size() && i < rs.size(); ++i) rs[i]->sortingOrder = o[i];
}

TEST(DepthByPlace, LowestSpriteTakesTheOrderAndTheRestKeepTheirDistance) {
    Room room(kDt);
    Built b = makeItem(room, "Toy", {5, 3, 9});
    room.rt.scenes().find("ToyPart2")->setActive(false);  // inactive sprites move too
    room.frames(1);
    EXPECT_EQ(b.item->GetLowesetSortingOrder(), 3);
    EXPECT_EQ(b.item->GetHighestSortingOrder(), 9);

    b.item->ChangeMySortingOrderAccordingToPlace(20, "Default_Layer");
    EXPECT_EQ(orders(*b.root), (std::vector<int>{22, 20, 26}));
    for (auto* r : b.root->getComponentsInChildren<stage::SpriteRenderer>(stage::Include::Inactive))
        EXPECT_EQ(r->sortingLayerName, "Default_Layer");
}

TEST(DepthByPlace, WithoutSpritesCanvasesAndParticlesShiftByTheWholeOrder) {
    Room room(kDt);
    stage::SceneObject* root = room.rt.scenes().createObject("Sign");
    Interactable* it = root->addComponent<Interactable>();
    stage::SceneObject* label = room.rt.scenes().createObject("Label", &root->transform());
    auto* canvas = label->addComponent<stage::Canvas>();
    canvas->sortingOrder = 2;
    stage::SceneObject* sparkle = room.rt.scenes().createObject("Sparkle", &root->transform());
    auto* ps = sparkle->addComponent<stage::ParticleSystem>();
    ps->sortingOrder = 1;
    stage::SceneObject* asleep = room.rt.scenes().createObject("Asleep", &root->transform());
    auto* idle = asleep->addComponent<stage::ParticleSystem>();
    asleep->setActive(false);
    room.frames(1);

    EXPECT_EQ(it->GetLowesetSortingOrder(), 0);
    it->ChangeMySortingOrderAccordingToPlace(15, "Drag_Layer");
    EXPECT_EQ(canvas->sortingOrder, 17);
    EXPECT_EQ(canvas->sortingLayerName, "Drag_Layer");
    EXPECT_EQ(ps->sortingOrder, 16);
    EXPECT_EQ(ps->sortingLayerName, "Drag_Layer");
    EXPECT_EQ(idle->sortingOrder, 0) << "particles on inactive objects are left alone";
    EXPECT_EQ(idle->sortingLayerName, "Default");
}

// On a screen 1080 pixels high: order = |540 - trunc(10 y)| on "Default_Layer".
struct WorldCase {
    const char* name;
    float y;
    int order;
};
class DepthByWorld : public ::testing::TestWithParam<WorldCase> {};

TEST_P(DepthByWorld, LowerOnScreenIsFurtherInFront) {
    Room room(kDt);
    Built b = makeItem(room, "Ball", {4, 6}, GetParam().y);
    room.frames(1);
    ASSERT_EQ(b.item->halfScreenHeight(), 540);
    b.item->ChangeMySortingOrderAccordingToWorld();
    EXPECT_EQ(orders(*b.root), (std::vector<int>{GetParam().order, GetParam().order + 2}));
    EXPECT_EQ(b.root->getComponent<stage::SpriteRenderer>()->sortingLayerName, "Default_Layer");
}

INSTANTIATE_TEST_SUITE_P(Heights, DepthByWorld,
                         ::testing::Values(WorldCase{"AtZero", 0, 540}, WorldCase{"TwoBelow", -2, 560},
                                           WorldCase{"AboveTruncatesDown", 1.05f, 530},
                                           WorldCase{"BelowTruncatesTowardZero", -1.05f, 550},
                                           WorldCase{"HigherThanHalfTheScreen", 60, 60}),
                         [](const auto& test) { return std::string(test.param.name); });

// An item whose scene value of isOnGround is true takes its world depth on its first frame.
TEST(DepthByWorld, GroundedItemTakesItsDepthOnStart) {
    Room room(kDt);
    Built b = makeItem(room, "Ball", {0, 1}, -2, true);
    room.frames(1);
    EXPECT_EQ(orders(*b.root), (std::vector<int>{560, 561}));
}

struct SceneSort : ::testing::Test {
    Room room{kDt};
    SortOrderManager* manager = nullptr;
    void SetUp() override {
        manager = room.rt.scenes().createObject("SortOrderManager")->addComponent<SortOrderManager>();
    }
};

// Three grounded items at heights 1, 1 and 2, listed A, B, C, end in the order C, B, A: the
// highest keeps its orders and each lower one is numbered on from the one before it.
TEST_F(SceneSort, ThreeGroundedItemsEndInTheOrderCBA) {
    Built a = makeItem(room, "A", {0, 1}, 1, true);
    Built b = makeItem(room, "B", {0, 1}, 1, true);
    Built c = makeItem(room, "C", {5, 7}, 2, true);
    Built air = makeItem(room, "Kite", {3}, -3, false);
    stage::SceneObject* plain = room.rt.scenes().createObject("Plain");
    manager->arrayOfInteractableObjects = {a.root, b.root, c.root, air.root, plain};
    room.frames(1);
    // Reset the orders the first frame's world rule gave, so the sort alone is seen.
    setOrders(*a.root, {0, 1});
    setOrders(*b.root, {0, 1});
    setOrders(*c.root, {5, 7});
    setOrders(*air.root, {3});

    manager->SortItemsNow();
    EXPECT_EQ(orders(*c.root), (std::vector<int>{5, 7}));
    EXPECT_EQ(orders(*b.root), (std::vector<int>{8, 9}));
    EXPECT_EQ(orders(*a.root), (std::vector<int>{10, 11}));
    EXPECT_EQ(orders(*air.root), (std::vector<int>{3})) << "items off the ground take no part";
    EXPECT_EQ(a.root->getComponent<stage::SpriteRenderer>()->sortingLayerName, "Default_Layer")
        << "layers are not changed";
}

TEST_F(SceneSort, TwoItemsLowerOneInFrontAndInactiveSpritesSkipped) {
    Built high = makeItem(room, "High", {12, 14}, 1, true);
    Built low = makeItem(room, "Low", {0, 2, 3}, -1, true);
    room.rt.scenes().find("LowPart1")->setActive(false);
    manager->arrayOfInteractableObjects = {low.root, high.root};
    room.frames(1);  // both take their world depth, then the sort runs
    const int top = high.item->GetHighestSortingOrder();
    EXPECT_EQ(orders(*low.root)[0], top + 1);
    EXPECT_EQ(orders(*low.root)[2], top + 2) << "the inactive sprite takes no number";
}

TEST_F(SceneSort, NoGroundedItemChangesNothing) {
    Built a = makeItem(room, "A", {4, 9}, 1, false);
    manager->arrayOfInteractableObjects = {a.root};
    room.frames(1);
    manager->SortItemsNow();
    EXPECT_EQ(orders(*a.root), (std::vector<int>{4, 9}));
}

// Asks for the sort three times in its every-frame call and notes what it sees right after.
struct SortAsker : stage::Behaviour {
    SortOrderManager* manager = nullptr;
    stage::SceneObject* watched = nullptr;
    bool pendingAfterAsking = false;
    std::vector<int> ordersAfterAsking;
    bool wantsUpdate() const override { return true; }
    void onUpdate() override {
        for (int i = 0; i < 3; ++i) manager->SortItems();
        pendingAfterAsking = manager->sortPending();
        ordersAfterAsking = orders(*watched);
    }
};

// The sort runs once at the end of the frame that asks, however often it is asked: the
// frame's own code still sees the old orders, everything after the frame sees the sort. Asked
// outside a frame, it runs in the next one.
TEST_F(SceneSort, AskedOftenRunsOnceAtTheEndOfTheFrame) {
    Built high = makeItem(room, "High", {12, 14}, 1, true);
    Built low = makeItem(room, "Low", {0, 2}, -1, true);
    manager->arrayOfInteractableObjects = {low.root, high.root};
    room.frames(1);
    const int top = high.item->GetHighestSortingOrder();
    ASSERT_EQ(orders(*low.root), (std::vector<int>{top + 1, top + 2})) << "the starts' sort ran in the first frame";

    setOrders(*low.root, {0, 2});
    auto* asker = room.rt.scenes().createObject("Asker")->addComponent<SortAsker>();
    asker->manager = manager;
    asker->watched = low.root;
    room.frames(1);  // the asker starts
    EXPECT_TRUE(asker->pendingAfterAsking);
    EXPECT_EQ(asker->ordersAfterAsking, (std::vector<int>{0, 2}));
    EXPECT_FALSE(manager->sortPending());
    EXPECT_EQ(orders(*low.root), (std::vector<int>{top + 1, top + 2}));

    asker->setEnabled(false);
    setOrders(*low.root, {0, 2});
    manager->SortItems();
    EXPECT_EQ(orders(*low.root), (std::vector<int>{0, 2}));
    room.frames(1);
    EXPECT_EQ(orders(*low.root), (std::vector<int>{top + 1, top + 2}));
}

// A scene without the manager: the grounded item still takes its world depth, and the log
// says once that there is nothing to sort with.
TEST(SortWithoutManager, SaysSoOnceAndGoesOn) {
    Room room(kDt);
    Built a = makeItem(room, "A", {0}, -2, true);
    room.frames(1);
    a.item->ChangeMySortingOrderAccordingToWorld();
    a.item->ChangeMySortingOrderAccordingToWorld();
    EXPECT_EQ(orders(*a.root), (std::vector<int>{560}));
    int lines = 0;
    for (const auto& l : room.rt.log.lines()) lines += l.find("SortOrderManager") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

} // namespace

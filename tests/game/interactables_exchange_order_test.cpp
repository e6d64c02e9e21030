// The fast order of the scene-wide sort against the exchange sort it replaces, on random
// rooms with many equal heights, and through SortOrderManager on whole items, in one sort and
// in the order it keeps from sort to sort.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>

#include "engine/render/sorting_orders.h"
#include "game/interactables/ExchangeSortOrder.h"
#include "game/interactables/SortOrderManager.h"
#include "tests/game/room.h"

using namespace game_test;

namespace {

// The exchange sort as written: the order it leaves the entries in, as indices.
std::vector<int> exchangeSorted(const std::vector<float>& keys) {
    std::vector<int> order(keys.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    for (std::size_t i = 0; i < order.size(); ++i)
        for (std::size_t j = i + 1; j < order.size(); ++j)
            if (keys[order[i]] < keys[order[j]]) std::swap(order[i], order[j]);
    return order;
}

struct RoomShape {
    const char* name;
    int items;
    int heights;       // distinct heights to draw from: few heights, many ties
    double notNumber;  // share of heights that are NaN
};

class ExchangeOrder : public ::testing::TestWithParam<RoomShape> {};

TEST_P(ExchangeOrder, MatchesTheExchangeSortOnRandomRooms) {
    const RoomShape& shape = GetParam();
    std::mt19937 random(7);
    ExchangeSortOrder fast;
    std::vector<int> order;
    for (int room = 0; room < 300; ++room) {
        const int n = std::uniform_int_distribution<int>(0, shape.items)(random);
        std::vector<float> keys(n);
        for (float& k : keys) {
            k = -2.f + 0.25f * static_cast<float>(std::uniform_int_distribution<int>(0, shape.heights - 1)(random));
            if (std::uniform_real_distribution<double>(0, 1)(random) < shape.notNumber)
                k = std::numeric_limits<float>::quiet_NaN();
        }
        fast.compute(keys, order);
        ASSERT_EQ(order, exchangeSorted(keys)) << "room " << room << " of " << n << " items";
    }
}

INSTANTIATE_TEST_SUITE_P(Rooms, ExchangeOrder,
                         ::testing::Values(RoomShape{"AllEqual", 40, 1, 0}, RoomShape{"TwoHeights", 40, 2, 0},
                                           RoomShape{"FewHeights", 60, 4, 0}, RoomShape{"ManyHeights", 80, 30, 0},
                                           RoomShape{"BigRoomFewHeights", 600, 6, 0},
                                           RoomShape{"WithNotANumber", 50, 3, 0.15}),
                         [](const auto& room) { return std::string(room.param.name); });

TEST(ExchangeOrderCases, EqualHeightsFollowTheExchangeSort) {
    ExchangeSortOrder fast;
    std::vector<int> order;
    fast.compute({1, 1, 2}, order);
    EXPECT_EQ(order, (std::vector<int>{2, 1, 0})) << "heights 1, 1, 2 given A, B, C end C, B, A";
    fast.compute({}, order);
    EXPECT_TRUE(order.empty());
    fast.compute({-0.f, 0.f, 3}, order);
    EXPECT_EQ(order, exchangeSorted({-0.f, 0.f, 3})) << "-0 and 0 are equal heights";
}

// Whole items through the manager: every sprite ends with the order the written sort gives.
TEST(SceneSortOrders, RandomRoomsMatchTheWrittenSort) {
    std::mt19937 random(11);
    for (int roomIndex = 0; roomIndex < 20; ++roomIndex) {
        Room room(0.05f);
        auto* manager = room.rt.scenes().createObject("SortOrderManager")->addComponent<SortOrderManager>();
        std::vector<stage::SceneObject*> items;
        std::vector<std::vector<stage::SpriteRenderer*>> sprites;
        const int n = std::uniform_int_distribution<int>(1, 40)(random);
        for (int i = 0; i < n; ++i) {
            stage::SceneObject* o = room.rt.scenes().createObject("Item" + std::to_string(i));
            o->transform().setPosition({0, static_cast<float>(std::uniform_int_distribution<int>(0, 3)(random)), 0});
            std::vector<stage::SpriteRenderer*> own;
            const int parts = std::uniform_int_distribution<int>(1, 3)(random);
            for (int p = 0; p < parts; ++p) {
                stage::SceneObject* holder = p == 0 ? o : room.rt.scenes().createObject("Part", &o->transform());
                own.push_back(holder->addComponent<stage::SpriteRenderer>());
            }
            o->addComponent<Interactable>()->isOnGround = std::uniform_int_distribution<int>(0, 4)(random) != 0;
            manager->arrayOfInteractableObjects.emplace_back(o);
            items.push_back(o);
            sprites.push_back(own);
        }
        room.frames(1);  // starts take world depths; the sort they ask for runs at the frame's end
        for (auto& own : sprites)
            for (auto* r : own) r->sortingOrder = std::uniform_int_distribution<int>(-5, 30)(random);

        // The written sort, by hand, on the state the manager sees.
        std::vector<int> grounded;
        std::vector<float> heights;
        for (int i = 0; i < n; ++i)
            if (items[i]->getComponent<Interactable>()->isOnGround) {
                grounded.push_back(i);
                heights.push_back(items[i]->transform().position().y);
            }
        std::vector<std::vector<int>> expected(n);
        for (int i = 0; i < n; ++i)
            for (auto* r : sprites[i]) expected[i].push_back(r->sortingOrder);
        const std::vector<int> order = exchangeSorted(heights);
        if (!order.empty()) {
            int next = items[grounded[order[0]]]->getComponent<Interactable>()->GetHighestSortingOrder();
            for (std::size_t e = 1; e < order.size(); ++e)
                for (int& o : expected[grounded[order[e]]]) o = ++next;
        }

        manager->SortItemsNow();
        for (int i = 0; i < n; ++i) {
            std::vector<int> got;
            for (auto* r : sprites[i]) got.push_back(r->sortingOrder);
            ASSERT_EQ(got, expected[i]) << "room " << roomIndex << ", item " << i;
        }
    }
}

} // namespace

namespace {

// What a fresh written sort leaves in every sprite of `listed`: the exchange sort of the
// grounded items' heights, then the numbering from the first one's highest order; sprites it
// does not number keep their orders.
std::map<const stage::SpriteRenderer*, int> freshSortOrders(const std::vector<stage::Ref<stage::SceneObject>>& listed) {
    std::map<const stage::SpriteRenderer*, int> orders;
    std::vector<stage::SceneObject*> grounded;
    std::vector<float> heights;
    for (const auto& ref : listed) {
        stage::SceneObject* o = ref.get();
        if (!o) continue;
        o->forEachComponentInChildren<stage::SpriteRenderer>(
            stage::Include::Inactive, [&](stage::SpriteRenderer& r) { orders[&r] = r.sortingOrder; });
        if (auto* item = o->getComponent<Interactable>(); item && item->isOnGround) {
            grounded.push_back(o);
            heights.push_back(o->transform().position().y);
        }
    }
    const std::vector<int> order = exchangeSorted(heights);
    if (order.empty()) return orders;
    int next = stage::highestSortingOrder(*grounded[order[0]]);
    for (std::size_t e = 1; e < order.size(); ++e)
        grounded[order[e]]->forEachComponentInChildren<stage::SpriteRenderer>(
            stage::Include::ActiveOnly, [&](stage::SpriteRenderer& r) { orders[&r] = ++next; });
    return orders;
}

struct KeptRoom {
    const char* name;
    int items;
    int heights;  // distinct heights to draw from: few heights, many ties
    int steps;
};

class KeptSceneSort : public ::testing::TestWithParam<KeptRoom> {};

// The kept order through random drops, moves, adds and removes, and through changes it must
// notice on its own (sprites renumbered by others, parts hidden, added or moved between
// items, objects destroyed): after every step each sprite holds what a fresh sort gives.
TEST_P(KeptSceneSort, MatchesAFreshSortAfterEveryChange) {
    const KeptRoom& shape = GetParam();
    std::mt19937 random(23);
    auto pick = [&](int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); };
    for (int roomIndex = 0; roomIndex < 6; ++roomIndex) {
        Room room(0.05f);
        auto* manager = room.rt.scenes().createObject("SortOrderManager")->addComponent<SortOrderManager>();
        std::vector<stage::SceneObject*> parts;
        auto height = [&] { return -2.f + 0.5f * static_cast<float>(pick(shape.heights)); };
        auto addItem = [&] {
            stage::SceneObject* o = room.rt.scenes().createObject("Item");
            o->transform().setPosition({0, height(), 0});
            o->addComponent<stage::SpriteRenderer>()->sortingOrder = pick(20);
            for (int p = pick(3); p > 0; --p) {
                stage::SceneObject* part = room.rt.scenes().createObject("Part", &o->transform());
                if (pick(4) != 0) part->addComponent<stage::SpriteRenderer>()->sortingOrder = pick(20);
                parts.push_back(part);
            }
            o->addComponent<Interactable>()->isOnGround = pick(5) != 0;
            manager->arrayOfInteractableObjects.emplace_back(o);
        };
        for (int i = 0; i < shape.items; ++i) addItem();
        room.frames(1);
        auto& listed = manager->arrayOfInteractableObjects;
        auto anyItem = [&] { return listed[pick(static_cast<int>(listed.size()))].get(); };
        auto anyPart = [&] { return parts[pick(static_cast<int>(parts.size()))]; };
        const std::uint64_t freshBefore = manager->freshSorts();

        for (int step = 0; step < shape.steps; ++step) {
            const int changes = pick(8) == 0 ? shape.items / 2 : 1 + pick(3);
            for (int c = 0; c < changes; ++c) {
                stage::SceneObject* item = anyItem();
                if (!item) continue;  // destroyed
                switch (pick(10)) {
                    case 0: case 1: case 2:  // dropped or moved to another height
                        item->transform().setPosition({0, height(), 0});
                        break;
                    case 3: {  // lifted off the ground or put on it
                        Interactable* it = item->getComponent<Interactable>();
                        it->isOnGround = !it->isOnGround;
                        break;
                    }
                    case 4:  // a new item joins the list
                        addItem();
                        break;
                    case 5:  // renumbered by someone else
                        item->getComponent<stage::SpriteRenderer>()->sortingOrder = pick(50);
                        break;
                    case 6:  // a part hidden or shown
                        if (!parts.empty()) anyPart()->setActive(pick(2) == 0);
                        break;
                    case 7:  // a part carried over to another item
                        if (!parts.empty()) anyPart()->transform().setParent(&item->transform(), true);
                        break;
                    case 8:  // a part gains a sprite
                        if (!parts.empty()) anyPart()->addComponent<stage::SpriteRenderer>();
                        break;
                    default:  // removed for good
                        if (pick(3) == 0) {
                            for (stage::Transform* child : item->transform().children())
                                std::erase(parts, &child->object());
                            room.rt.scenes().destroy(item);
                            room.rt.scenes().applyEndOfFrame();
                        }
                }
            }
            const auto expected = freshSortOrders(listed);
            manager->SortItemsNow();
            for (const auto& [sprite, order] : expected)
                ASSERT_EQ(sprite->sortingOrder, order) << shape.name << ", room " << roomIndex << ", step " << step;
        }
        // Most steps changed a few items: those sorts kept the order.
        EXPECT_LT(manager->freshSorts() - freshBefore, static_cast<std::uint64_t>(shape.steps / 2)) << shape.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Rooms, KeptSceneSort,
                         ::testing::Values(KeptRoom{"FewItemsTwoHeights", 16, 2, 60}, KeptRoom{"FewHeights", 60, 4, 60},
                                           KeptRoom{"BigRoomThreeHeights", 240, 3, 40},
                                           KeptRoom{"ManyHeights", 120, 40, 40}),
                         [](const auto& room) { return std::string(room.param.name); });

} // namespace

// The fast order of the scene-wide sort against the exchange sort it replaces, on random
// rooms with many equal heights, and through SortOrderManager on whole items.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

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

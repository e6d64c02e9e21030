#include <gtest/gtest.h>

#include "engine/scene/event.h"

using stage::Event;

TEST(Events, OrderDoublesAndSafeChangesDuringRaise) {
    Event<int> e;
    std::vector<std::string> calls;
    e.raise(1);  // no listener: nothing happens
    auto ta = e.subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    Event<int>::Token tb = 0, tc = 0;
    tb = e.subscribe([&](int v) {
        calls.push_back("b" + std::to_string(v));
        e.unsubscribe(tb);  // removes itself
        e.unsubscribe(tc);  // removes one not yet called in this raise
        e.subscribe([&](int w) { calls.push_back("late" + std::to_string(w)); });
    });
    tc = e.subscribe([&](int v) { calls.push_back("c" + std::to_string(v)); });
    auto ta2 = e.subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });  // twice: called twice
    e.raise(1);
    e.raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a1", "a2", "a2", "late2"}));
    EXPECT_TRUE(e.unsubscribe(ta));
    EXPECT_FALSE(e.unsubscribe(ta));
    EXPECT_TRUE(e.unsubscribe(ta2));
    EXPECT_EQ(e.listenerCount(), 1u);
}

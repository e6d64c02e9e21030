#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/event.h"

using stage::Event;
using stage::Subscription;

TEST(Events, OrderDoublesAndSafeChangesDuringRaise) {
    Event<int> e;
    std::vector<std::string> calls;
    e.raise(1);  // no listener: nothing happens
    Subscription a = e.subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    Subscription b, c, late;
    b = e.subscribe([&](int v) {
        calls.push_back("b" + std::to_string(v));
        b.reset();  // removes itself
        c.reset();  // removes one not yet called in this raise
        late = e.subscribe([&](int w) { calls.push_back("late" + std::to_string(w)); });
    });
    c = e.subscribe([&](int v) { calls.push_back("c" + std::to_string(v)); });
    Subscription a2 = e.subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });  // twice: called twice
    e.raise(1);
    e.raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a1", "a2", "a2", "late2"}));
    EXPECT_EQ(e.listenerCount(), 3u);
    a.reset();
    a.reset();  // already gone: nothing
    a2.reset();
    EXPECT_EQ(e.listenerCount(), 1u);
}

// A subscription ends its listener when it goes: out of scope, overwritten, or moved from
// into another that goes; it may outlive its event, and its owner may be destroyed by the
// listener during a raise.
TEST(Events, SubscriptionsEndWithTheirOwner) {
    Event<> e;
    int calls = 0;
    {
        Subscription scoped = e.subscribe([&] { ++calls; });
        e.raise();
    }
    e.raise();
    EXPECT_EQ(calls, 1) << "gone with its scope";

    Subscription held = e.subscribe([&] { calls += 10; });
    Subscription moved = std::move(held);
    held.reset();  // moved from: does not end the listener
    e.raise();
    EXPECT_EQ(calls, 11);
    moved = e.subscribe([&] { calls += 100; });  // the old listener ends, the new one stays
    e.raise();
    EXPECT_EQ(calls, 111);
    EXPECT_EQ(e.listenerCount(), 1u);

    // An owner destroyed by its own listener, in the middle of a raise.
    struct Owner {
        Subscription listening;
    };
    auto owner = std::make_unique<Owner>();
    owner->listening = e.subscribe([&] { owner.reset(); });
    Subscription after = e.subscribe([&] { calls += 1000; });
    e.raise();
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(calls, 1211) << "the listeners after it still run";
    EXPECT_EQ(e.listenerCount(), 2u);

    auto shortLived = std::make_unique<Event<>>();
    Subscription outlives = shortLived->subscribe([&] { ++calls; });
    shortLived.reset();
    outlives.reset();  // the event is gone: nothing to do, nothing touched
}

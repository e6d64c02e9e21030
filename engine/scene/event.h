#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace stage {

// A multicast callback list. Listeners are called in subscription order; subscribing twice
// calls twice; raising with no listener does nothing. Subscribing or unsubscribing during a
// raise is safe: listeners added during a raise are called from the next raise on, and a
// listener removed during a raise is not called afterwards in that raise.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using Token = std::uint64_t;

    // Subscribes; the token unsubscribes exactly this subscription.
    Token subscribe(Listener fn) {
        Token t = ++next_;
        entries_.push_back({t, std::move(fn), true});
        return t;
    }
    // Removes one subscription by token. Returns whether one was removed.
    bool unsubscribe(Token t) {
        for (auto& e : entries_)
            if (e.token == t && e.live) { e.live = false; compactSoon(); return true; }
        return false;
    }
    // Calls every live listener in subscription order.
    void raise(Args... args) {
        ++raising_;
        const std::size_t n = entries_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (!entries_[i].live) continue;
            Listener fn = entries_[i].fn;  // a copy: the listener may unsubscribe itself
            fn(args...);
        }
        if (--raising_ == 0 && dirty_) compact();
    }
    std::size_t listenerCount() const {
        std::size_t c = 0;
        for (auto& e : entries_) c += e.live;
        return c;
    }
    void clear() { for (auto& e : entries_) e.live = false; compactSoon(); }

private:
    struct Entry { Token token; Listener fn; bool live; };
    void compactSoon() { if (raising_) dirty_ = true; else compact(); }
    void compact() {
        std::erase_if(entries_, [](const Entry& e) { return !e.live; });
        dirty_ = false;
    }
    std::vector<Entry> entries_;
    Token next_ = 0;
    int raising_ = 0;
    bool dirty_ = false;
};

} // namespace stage

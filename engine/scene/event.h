#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace stage {

namespace event_detail {
// The listener list of an event, shared with the subscriptions to it so that a subscription
// that outlives its event ends quietly.
struct ListenerList {
    virtual ~ListenerList() = default;
    virtual void remove(std::uint64_t id) = 0;
};
} // namespace event_detail

// One listener's place on an Event, owned by whoever subscribed: when the subscription is
// destroyed or reset, the listener is removed. Keep it beside what the listener calls (a
// member of the subscribing behaviour, set in onEnable and reset in onDisable), so that a
// destroyed or disabled behaviour is never called. Move-only; an empty subscription and one
// that outlives its event do nothing.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(Subscription&& other) noexcept : list_(std::move(other.list_)), id_(std::exchange(other.id_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            list_ = std::move(other.list_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    // Removes the listener now; nothing when it is already gone.
    void reset() {
        if (auto list = list_.lock()) list->remove(id_);
        list_.reset();
        id_ = 0;
    }

private:
    template <class... Args> friend class Event;
    Subscription(std::weak_ptr<event_detail::ListenerList> list, std::uint64_t id) : list_(std::move(list)), id_(id) {}
    std::weak_ptr<event_detail::ListenerList> list_;
    std::uint64_t id_ = 0;
};

// A multicast callback list. Listeners are called in subscription order; subscribing twice
// calls twice; raising with no listener does nothing. Subscribing or unsubscribing during a
// raise is safe: listeners added during a raise are called from the next raise on, and a
// listener removed during a raise is not called afterwards in that raise. A listener stays
// until its Subscription goes (or the event is cleared or destroyed).
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Subscribes `fn`; it is called until the returned subscription is destroyed or reset.
    Subscription subscribe(Listener fn) {
        if (!list_) list_ = std::make_shared<List>();
        const std::uint64_t id = ++list_->next;
        list_->entries.push_back({id, std::move(fn), true});
        return Subscription(list_, id);
    }
    // Calls every live listener in subscription order.
    void raise(Args... args) {
        if (!list_) return;
        // A listener may end this event's owner; the list lives until the raise is over.
        const std::shared_ptr<List> list = list_;
        ++list->raising;
        const std::size_t n = list->entries.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (!list->entries[i].live) continue;
            Listener fn = list->entries[i].fn;  // a copy: the listener may unsubscribe itself
            fn(args...);
        }
        if (--list->raising == 0 && list->dirty) list->compact();
    }
    std::size_t listenerCount() const {
        std::size_t count = 0;
        if (list_)
            for (const auto& e : list_->entries) count += e.live;
        return count;
    }
    // Removes every listener.
    void clear() {
        if (!list_) return;
        for (auto& e : list_->entries) e.live = false;
        list_->compactSoon();
    }

private:
    struct Entry {
        std::uint64_t id;
        Listener fn;
        bool live;
    };
    struct List : event_detail::ListenerList {
        std::vector<Entry> entries;
        std::uint64_t next = 0;
        int raising = 0;
        bool dirty = false;
        void remove(std::uint64_t id) override {
            for (auto& e : entries)
                if (e.id == id && e.live) {
                    e.live = false;
                    compactSoon();
                    return;
                }
        }
        void compactSoon() {
            if (raising)
                dirty = true;
            else
                compact();
        }
        void compact() {
            std::erase_if(entries, [](const Entry& e) { return !e.live; });
            dirty = false;
        }
    };
    std::shared_ptr<List> list_;
};

} // namespace stage

/*
 * Runs coroutine sequences and named delayed calls, sequences first in each pass. start() runs a
 * sequence up to its first wait, and later passes resume it once that wait is over; invoke() only
 * queues a call. The game code run here may start, stop or cancel work at any moment, so finished
 * items are just marked, by an empty handle or the done flag, and erased at the end of a pass.
 * Until then indexes into both lists stay valid, while references to their elements may not.
 */
#include "engine/time/scheduler.h"

#include <algorithm>
#include <stdexcept>

#include "engine/content/registry.h"
#include "engine/scene/scene_object.h"

namespace stage {

namespace {
// Game time is a sum of float frame times: 50 frames of 0.02 s fall a hair short of 1 s.
// A wait is over once it is within this margin of its end.
constexpr double kTimeMargin = 1e-5;

// Needs a non-null pointer, as rethrowing a null one is undefined; resume() checks first.
std::string errorText(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return x.what();
    } catch (...) {
        return "unknown error";
    }
}
} // namespace

Scheduler::~Scheduler() {
    for (Entry& e : entries_) release(e);
}

void Scheduler::run(Phase, Runtime& rt) {
    rt_ = &rt;
    runSequences();
    runCalls();
}

void Scheduler::sceneLoaded(Runtime& rt) {
    rt_ = &rt;
    // A sequence that is running now is passed over, since its frame cannot be freed under it; the
    // next pass drops it if its owner is gone.
    for (Entry& e : entries_)
        if (e.handle && !e.resuming && !e.owner) release(e);
    for (Call& c : calls_)
        if (!c.owner) c.done = true;
}

// ---- sequences ----

SequenceHandle Scheduler::start(Behaviour& owner, Sequence seq) {
    rt_ = &owner.runtime();
    Sequence::Handle h = seq.release();
    if (!h) return {};
    // Ids only rise and entries are appended, which keeps the list sorted for the binary search in
    // find().
    std::uint64_t id = nextId_++;
    entries_.push_back(Entry{id, h, Ref<Component>(&owner)});
    resume(entries_.size() - 1, h);
    return SequenceHandle(this, id);
}

// Looks at the object's active state, not at whether the component is enabled. A sequence that
// fails this in a pass is ended, not paused.
bool Scheduler::ownerCanRun(const Entry& e) const {
    Component* c = e.owner.get();
    return c && c->object().activeInHierarchy();
}

bool Scheduler::due(const Sequence::promise_type& p) const {
    const Clock& clock = rt_->clock;
    // At most one segment per frame: after a resume in frame 7 even a zero wait lasts until frame
    // 8.
    if (clock.frameCount <= p.sinceFrame) return false;
    switch (p.wait) {
    case Sequence::Wait::GameSeconds: return clock.time + kTimeMargin >= p.dueAt;
    case Sequence::Wait::RealSeconds: return clock.unscaledTime + kTimeMargin >= p.dueAt;
    case Sequence::Wait::Until: return !p.until || p.until();
    case Sequence::Wait::NextFrame:
    case Sequence::Wait::None: return true;
    }
    return true;
}

void Scheduler::resume(std::size_t index, std::coroutine_handle<> h) {
    // While this is set, stop() only leaves a request, which is honoured below once the segment
    // has returned.
    entries_[index].resuming = true;
    h.resume();
    // The segment may have started sequences: entries_ may have grown, so index again.
    Entry& e = entries_[index];
    e.resuming = false;
    Sequence::promise_type& p = e.handle.promise();
    if (p.error) {
        Component* owner = e.owner.get();
        rt_->log.write("Sequence of " + (owner ? quoteForLog(owner->object().name) : std::string("a destroyed object")) +
                       " ended by an error: " + errorText(p.error));
        release(e);
        return;
    }
    if (e.handle.done() || e.stopRequested) {
        release(e);
        return;
    }
    const Clock& clock = rt_->clock;
    p.sinceFrame = clock.frameCount;
    float s = std::max(0.f, p.seconds);
    // Counted from the current frame's time, not from the previous due time. With frames of 0.2 s,
    // a wait of 0.5 from 0 ends at 0.6, and a second one is then due at 1.1.
    if (p.wait == Sequence::Wait::GameSeconds) p.dueAt = clock.time + s;
    else if (p.wait == Sequence::Wait::RealSeconds) p.dueAt = clock.unscaledTime + s;
}

void Scheduler::release(Entry& e) {
    Sequence::Handle h = e.handle;
    // Emptied before the destroy: destructors of the coroutine's locals may call back into the
    // scheduler, and must not find a handle that is already being destroyed.
    e.handle = {};
    if (h) h.destroy();  // destroys nested sequences with it
}

void Scheduler::runSequences() {
    // Sequences started during this pass wait for the next frame anyway.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!entries_[i].handle) continue;
        if (!ownerCanRun(entries_[i])) {
            release(entries_[i]);
            continue;
        }
        // Stays valid when entries_ grows, because the promise lives in the coroutine's frame and
        // not in the list.
        Sequence::promise_type& p = entries_[i].handle.promise();
        // A waitUntil predicate is game code: it may start sequences or stop this one, which
        // must not free the frame that holds the predicate while it runs.
        entries_[i].resuming = true;
        bool ready = due(p);
        entries_[i].resuming = false;
        if (entries_[i].stopRequested) {
            release(entries_[i]);
            continue;
        }
        if (!ready) continue;
        std::coroutine_handle<> next = p.current ? p.current : std::coroutine_handle<>(entries_[i].handle);
        // Reset before resuming, so that whatever resume() and the next pass read was set by the
        // new segment.
        p.wait = Sequence::Wait::None;
        p.until = nullptr;
        p.current = {};
        resume(i, next);
    }
    std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
}

// The pointer holds only until entries_ next grows or is erased from.
Scheduler::Entry* Scheduler::find(std::uint64_t id) {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id, [](const Entry& e, std::uint64_t v) { return e.id < v; });
    return it != entries_.end() && it->id == id ? &*it : nullptr;
}

const Scheduler::Entry* Scheduler::find(std::uint64_t id) const { return const_cast<Scheduler*>(this)->find(id); }

bool Scheduler::running(std::uint64_t id) const {
    const Entry* e = find(id);
    return e && e->handle && !e->stopRequested && e->owner;
}

void Scheduler::stop(std::uint64_t id) {
    Entry* e = find(id);
    if (!e || !e->handle) return;
    if (e->resuming) e->stopRequested = true;
    else release(*e);
}

void Scheduler::stopAll(const Behaviour& owner) {
    for (Entry& e : entries_) {
        if (!e.handle || e.owner.get() != &owner) continue;
        if (e.resuming) e.stopRequested = true;
        else release(e);
    }
}

std::size_t Scheduler::sequenceCount() const {
    return std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.handle && !e.stopRequested; });
}

// ---- delayed calls ----

void Scheduler::invoke(Behaviour& owner, std::string op, float seconds) {
    rt_ = &owner.runtime();
    if (!owner.alive()) return;
    const TypeDesc* d = owner.typeDesc();
    // The name is checked when the call is made, so an unknown one is reported at once and never
    // queued.
    if (!d || !d->operation(op)) {
        std::string type = d ? d->name : std::string("an unregistered type");
        if (reportedUnknownOps_.insert({type, op}).second)
            rt_->log.write("Delayed call of " + quoteForLog(op) + " on " + quoteForLog(owner.object().name) +
                           " ignored: " + type + " has no operation " + quoteForLog(op));
        return;
    }
    const Clock& clock = rt_->clock;
    // Two seconds asked for at time 10 are due at 12. A negative delay counts as 0, and the frame
    // number still holds the call back until the next frame.
    calls_.push_back(Call{nextId_++, Ref<Component>(&owner), std::move(op), clock.time + std::max(0.f, seconds),
                          clock.frameCount});
}

void Scheduler::runCalls() {
    const Clock& clock = rt_->clock;
    // The due calls are gathered before any of them runs, so a call queued by an operation waits
    // for a later pass.
    dueCalls_.clear();
    for (std::size_t i = 0; i < calls_.size(); ++i) {
        Call& c = calls_[i];
        if (c.done) continue;
        if (!c.owner) {
            c.done = true;
            continue;
        }
        if (clock.frameCount > c.madeInFrame && clock.time + kTimeMargin >= c.dueAt) dueCalls_.push_back(i);
    }
    // A long frame may cover several due times: calls due at 1.2 and 1.1 run with 1.1 first, and
    // equal times run in the order they were made.
    std::sort(dueCalls_.begin(), dueCalls_.end(), [this](std::size_t a, std::size_t b) {
        const Call& x = calls_[a];
        const Call& y = calls_[b];
        return x.dueAt != y.dueAt ? x.dueAt < y.dueAt : x.id < y.id;
    });
    for (std::size_t i : dueCalls_) {
        // An earlier call may have cancelled this one or destroyed its owner.
        Call& c = calls_[i];
        if (c.done) continue;
        // Marked before the operation runs, so inside it isInvoking() no longer counts this call,
        // and invoking again adds a separate one.
        c.done = true;
        Component* owner = c.owner.get();
        if (!owner) continue;
        // The operation may invoke again (calls_ grows), so take the name out first.
        std::string op = std::move(c.op);
        callOperation(*owner, op);
    }
    std::erase_if(calls_, [](const Call& c) { return c.done; });
}

void Scheduler::cancel(const Behaviour& owner) {
    // Only marks, since an operation may cancel while runCalls() is still going through its
    // indexes.
    for (Call& c : calls_)
        if (c.owner.get() == &owner) c.done = true;
}

void Scheduler::cancel(const Behaviour& owner, std::string_view op) {
    for (Call& c : calls_)
        if (!c.done && c.owner.get() == &owner && c.op == op) c.done = true;
}

bool Scheduler::invoking(const Behaviour& owner, std::string_view op) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return !c.done && c.owner.get() == &owner && c.op == op; });
}

bool Scheduler::invoking(const Behaviour& owner) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) { return !c.done && c.owner.get() == &owner; });
}

} // namespace stage

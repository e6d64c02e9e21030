#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime.h"
#include "engine/scene/handle.h"
#include "engine/time/sequence.h"

namespace stage {

// Runs timed sequences and delayed calls at Phase::Timers: first the sequences whose wait is
// over (in the order they were started), then the delayed calls that are due (earliest due
// time first, then in the order they were made). Game-time waits follow clock.time, real-time
// waits clock.unscaledTime; nothing started in a frame comes due before the next frame.
// Game code uses the free functions of sequence.h and delayed_calls.h.
class Scheduler : public System {
public:
    Scheduler() = default;
    ~Scheduler() override;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    static constexpr Phases kPhases{Phase::Timers};
    void run(Phase phase, Runtime& rt) override;
    // Frees the sequences and calls of objects that went with the previous scene.
    void sceneLoaded(Runtime& rt) override;

    // Sequences
    SequenceHandle start(Behaviour& owner, Sequence seq);
    bool running(std::uint64_t id) const;
    void stop(std::uint64_t id);
    void stopAll(const Behaviour& owner);
    // Sequences not yet ended (stopped ones are gone at once unless they are mid-segment).
    std::size_t sequenceCount() const;

    // Delayed calls of operations by name, in seconds of game time.
    void invoke(Behaviour& owner, std::string op, float seconds);
    void cancel(const Behaviour& owner);
    void cancel(const Behaviour& owner, std::string_view op);
    bool invoking(const Behaviour& owner, std::string_view op) const;
    bool invoking(const Behaviour& owner) const;

private:
    struct Entry {
        std::uint64_t id = 0;
        Sequence::Handle handle;  // null once ended or stopped
        Ref<Component> owner;
        bool resuming = false;    // inside its own segment: it is freed when the segment ends
        bool stopRequested = false;
    };
    struct Call {
        std::uint64_t id = 0;
        Ref<Component> owner;
        std::string op;
        double dueAt = 0;          // clock.time
        std::uint64_t madeInFrame = 0;
        bool done = false;
    };

    bool ownerCanRun(const Entry& e) const;
    bool due(const Sequence::promise_type& p) const;
    // Resumes the entry at `index`, then frees it if it ended, failed or was stopped meanwhile.
    void resume(std::size_t index, std::coroutine_handle<> h);
    void release(Entry& e);
    void runSequences();
    void runCalls();
    Entry* find(std::uint64_t id);
    const Entry* find(std::uint64_t id) const;

    Runtime* rt_ = nullptr;
    std::vector<Entry> entries_;  // in id order
    std::vector<Call> calls_;
    std::vector<std::size_t> dueCalls_;
    std::uint64_t nextId_ = 1;
    std::set<std::pair<std::string, std::string>> reportedUnknownOps_;
};

} // namespace stage

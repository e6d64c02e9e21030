#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace stage {

class Behaviour;
class Scheduler;
namespace detail { struct WaitAwaiter; }

// A timed sequence: a C++20 coroutine that a behaviour starts and the Scheduler resumes.
//
//   Sequence Door::openSlowly() {
//       playCreak();
//       co_await waitSeconds(0.5f);      // half a second of game time
//       swingOpen();
//       co_await nextFrame();
//   }
//   startSequence(*this, openSlowly());
//
// The first segment (up to the first co_await) runs at once inside startSequence. Every wait
// lasts at least until the next frame's Timers phase. A sequence may co_await another Sequence
// to run it as a step; the inner one shares the outer one's owner and ends with it.
// A sequence ends with its owner: it is never resumed after the owner is destroyed, and it is
// stopped for good when the Scheduler finds the owner's object inactive (a disabled behaviour
// on an active object keeps its sequences). The check runs at every Timers phase, so an
// object switched off and on again between two of them keeps its sequences. Its frame is
// freed when it ends or is stopped; locals must not use the owner in their destructors.
class [[nodiscard]] Sequence {
public:
    enum class Wait { None, NextFrame, GameSeconds, RealSeconds, Until };

    struct promise_type {
        // Every promise of a chain of nested sequences points at the outermost one, which
        // holds the wait state the Scheduler reads.
        promise_type* root = this;
        std::coroutine_handle<> continuation;  // the awaiting outer sequence, if nested
        // Set on the root by the innermost sequence when it suspends.
        std::coroutine_handle<> current;
        Wait wait = Wait::None;
        float seconds = 0;
        std::function<bool()> until;
        double dueAt = 0;             // clock time (game or real) at which the wait ends
        std::uint64_t sinceFrame = 0; // frame in which the wait began
        std::exception_ptr error;

        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { root->error = std::current_exception(); }
        // Only the waits below and nested sequences can be awaited, so that the Scheduler
        // always knows what a sequence is waiting for.
        detail::WaitAwaiter&& await_transform(detail::WaitAwaiter&& w) noexcept { return std::move(w); }
        Sequence&& await_transform(Sequence&& s) noexcept { return std::move(s); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    // Frees the coroutine frame if it was never started or has ended.
    ~Sequence();

    // Gives up ownership of the frame (used by the Scheduler).
    Handle release() { Handle h = h_; h_ = {}; return h; }

    // `co_await inner()` inside a sequence runs `inner` as one step of it.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle outer) noexcept;
    void await_resume() const noexcept {}

private:
    explicit Sequence(Handle h) : h_(h) {}
    Handle h_;
};

namespace detail {
// Records a wait on the sequence's root; the Scheduler turns it into a due time.
struct WaitAwaiter {
    Sequence::Wait wait;
    float seconds = 0;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) noexcept;
    void await_resume() const noexcept {}
};
} // namespace detail

// Waits `seconds` of game time (scaled by the clock's timeScale; it stands still at scale 0).
inline detail::WaitAwaiter waitSeconds(float seconds) { return {Sequence::Wait::GameSeconds, seconds, {}}; }
// Waits `seconds` of real (unscaled) time; it goes on at time scale 0.
inline detail::WaitAwaiter waitRealSeconds(float seconds) { return {Sequence::Wait::RealSeconds, seconds, {}}; }
// Waits until the next frame's Timers phase.
inline detail::WaitAwaiter nextFrame() { return {Sequence::Wait::NextFrame, 0, {}}; }
// Waits until `predicate` returns true, tested once per frame from the next frame on.
inline detail::WaitAwaiter waitUntil(std::function<bool()> predicate) {
    return {Sequence::Wait::Until, 0, std::move(predicate)};
}

// A started sequence. It stays valid while the Runtime that runs it lives.
class SequenceHandle {
public:
    SequenceHandle() = default;
    // True until the sequence ends, is stopped or its owner goes.
    bool running() const;
    // Stops it; its frame is freed. A sequence that stops itself runs on to its next co_await.
    void stop();

private:
    friend class Scheduler;
    SequenceHandle(Scheduler* s, std::uint64_t id) : scheduler_(s), id_(id) {}
    Scheduler* scheduler_ = nullptr;
    std::uint64_t id_ = 0;
};

// Starts `seq` owned by `owner`: runs its first segment now, then the Scheduler resumes it.
// Refused (with a log line) when the owner's object is inactive. Without a Scheduler in the
// run, only the first segment runs.
SequenceHandle startSequence(Behaviour& owner, Sequence seq);
// Stops every sequence owned by `owner`.
void stopSequences(Behaviour& owner);

} // namespace stage

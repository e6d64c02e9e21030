#include "engine/time/sequence.h"

#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "engine/time/scheduler.h"

namespace stage {

std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    // A nested sequence hands control back to the one awaiting it; a failed chain stops
    // here so that the Scheduler can report and free it.
    promise_type& p = h.promise();
    if (p.continuation && !p.root->error) return p.continuation;
    return std::noop_coroutine();
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Sequence::~Sequence() {
    if (h_) h_.destroy();
}

std::coroutine_handle<> Sequence::await_suspend(Handle outer) noexcept {
    promise_type& inner = h_.promise();
    inner.root = outer.promise().root;
    inner.continuation = outer;
    return h_;
}

void detail::WaitAwaiter::await_suspend(Sequence::Handle h) noexcept {
    Sequence::promise_type* root = h.promise().root;
    root->wait = wait;
    root->seconds = seconds;
    root->until = std::move(until);
    root->current = h;
}

bool SequenceHandle::running() const { return scheduler_ && scheduler_->running(id_); }

void SequenceHandle::stop() {
    if (scheduler_) scheduler_->stop(id_);
}

SequenceHandle startSequence(Behaviour& owner, Sequence seq) {
    Runtime& rt = owner.runtime();
    if (!owner.alive()) return {};
    if (!owner.object().activeInHierarchy()) {
        rt.log.write("Sequence not started: " + quoteForLog(owner.object().name) + " is inactive");
        return {};
    }
    Scheduler* s = rt.system<Scheduler>();
    if (!s) {
        // No scheduler in this run: the first segment runs, nothing after its first wait.
        Sequence::Handle h = seq.release();
        if (!h) return {};
        h.resume();
        if (h.promise().error) rt.log.write("Sequence of " + quoteForLog(owner.object().name) + " ended by an error");
        h.destroy();
        return {};
    }
    return s->start(owner, std::move(seq));
}

void stopSequences(Behaviour& owner) {
    if (Scheduler* s = owner.runtime().system<Scheduler>()) s->stopAll(owner);
}

} // namespace stage

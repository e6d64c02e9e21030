/*
 * Owns the started tweens, steps them in the order they were added and frees the ended ones. A
 * handle holds just an id and looks its tween up at each call, so it has no effect once the tween
 * is gone. Ending a tween only sets its flag; run erases flagged tweens after its pass, so
 * callbacks may add or kill tweens while the list is being walked.
 */
#include "engine/tween/tweens.h"

#include <algorithm>

#include "engine/scene/scene_object.h"

namespace stage {

namespace {
// Game time is a sum of float frame times: a tween within this margin of its end is at its end.
constexpr double kTweenTimeMargin = 1e-5;
} // namespace

TweenHandle Tweens::add(Tween tween) {
    SceneObject* o = tween.target.get();
    if (!o) return {};
    // Ids rise and tweens are appended, so the list stays sorted by id, which the binary search in
    // find needs.
    tween.id = nextId_++;
    tween.madeInFrame = o->runtime().clock.frameCount;
    tween.elapsed = 0;
    tween.started = tween.ended = false;
    // Each tween has its own allocation, so the reference step holds stays valid when a callback
    // adds tweens and the vector grows.
    tweens_.push_back(std::make_unique<Tween>(std::move(tween)));
    return TweenHandle(this, tweens_.back()->id);
}

void Tweens::run(Phase, Runtime& rt) {
    // Tweens added during this pass (by setters or completions) start next frame.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) step(*tweens_[i], rt.clock);
    std::erase_if(tweens_, [](const auto& t) { return t->ended; });
}

void Tweens::step(Tween& t, const Clock& clock) {
    if (t.ended) return;
    SceneObject* o = t.target.get();
    if (!o) {
        t.ended = true;  // the target is gone: end without completion
        return;
    }
    // In the frame that made it a tween gets no time: without a delay it begins and writes its
    // start value, or its target if the duration is 0.
    if (clock.frameCount != t.madeInFrame) t.elapsed += clock.deltaTime;
    double run = t.elapsed - t.options.delay;
    if (run + kTweenTimeMargin < 0) return;
    if (!t.started) {
        t.started = true;
        if (t.begin) t.begin(t, *o);
        if (t.ended) return;
    }
    // Stays 1 for a duration of 0 or less, and near the end: with duration 0.5, a run of 0.499995
    // already counts as finished.
    float linear = 1;
    if (t.duration > 0 && run + kTweenTimeMargin < t.duration) linear = std::clamp(float(run / t.duration), 0.f, 1.f);
    if (t.apply) t.apply(t, *o, ease(t.options.ease, linear), linear);
    if (t.ended || linear < 1) return;  // the setter may have killed it
    // Set before the completion runs, so the handle already reads as inactive inside it.
    t.ended = true;
    std::function<void()> done = std::move(t.options.onComplete);
    if (done) done();
}

const Tween* Tweens::find(std::uint64_t id) const {
    auto it = std::lower_bound(tweens_.begin(), tweens_.end(), id,
                               [](const std::unique_ptr<Tween>& t, std::uint64_t v) { return t->id < v; });
    // For an erased id the search stops at the next higher one, so the id must be compared.
    return it != tweens_.end() && (*it)->id == id ? it->get() : nullptr;
}

bool Tweens::isActive(std::uint64_t id) const {
    const Tween* t = find(id);
    // A target destroyed since the last step has not set ended yet, so it is tested here too.
    return t && !t->ended && t->target;
}

void Tweens::kill(std::uint64_t id) {
    if (Tween* t = live(id)) t->ended = true;
}

int Tweens::killAll(const SceneObject& target, bool transformOnly) {
    int n = 0;
    for (auto& t : tweens_)
        if (!t->ended && t->target.get() == &target && (!transformOnly || t->moves == Tween::Moves::Transform)) {
            t->ended = true;
            ++n;
        }
    return n;
}

std::size_t Tweens::activeCount() const {
    return std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->ended && t->target; });
}

int Tweens::activeCountFor(const SceneObject& target, bool transformOnly) const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [&](const auto& t) {
        return !t->ended && t->target.get() == &target && (!transformOnly || t->moves == Tween::Moves::Transform);
    }));
}

Tween* Tweens::live(std::uint64_t id) {
    auto* t = const_cast<Tween*>(find(id));
    return t && !t->ended ? t : nullptr;
}

bool TweenHandle::isActive() const { return tweens_ && tweens_->isActive(id_); }

TweenHandle& TweenHandle::setEase(Ease curve) {
    // An empty handle or an ended tween is passed over, so a chain of setters still works after a
    // refused start.
    if (Tween* t = tweens_ ? tweens_->live(id_) : nullptr) t->options.ease = curve;
    return *this;
}

TweenHandle& TweenHandle::setDelay(float seconds) {
    if (Tween* t = tweens_ ? tweens_->live(id_) : nullptr) t->options.delay = seconds;
    return *this;
}

TweenHandle& TweenHandle::onComplete(std::function<void()> step) {
    if (Tween* t = tweens_ ? tweens_->live(id_) : nullptr) t->options.onComplete = std::move(step);
    return *this;
}

void TweenHandle::kill() {
    if (tweens_) tweens_->kill(id_);
}

TweenHandle startTween(Tween tween) {
    SceneObject* o = tween.target.get();
    if (!o) return {};
    Tweens* t = o->runtime().system<Tweens>();
    // Without the system the tween is dropped along with its callbacks.
    return t ? t->add(std::move(tween)) : TweenHandle{};
}

void pauseTweens(SceneObject& target) {
    if (Tweens* t = target.runtime().system<Tweens>()) t->killAll(target);
}

void killTweens(SceneObject& target) { pauseTweens(target); }

void pauseTransformTweens(SceneObject& target) {
    if (Tweens* t = target.runtime().system<Tweens>()) t->killAll(target, true);
}

} // namespace stage

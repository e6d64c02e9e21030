/*
 * Plays one clip at a time on an object and its descendants. Binding a clip resolves its curves
 * and captures the values they will overwrite; start makes the clip current, and each advance
 * moves the time, writes the pose and then fires the events passed. Pose writes and events can
 * call back into Play or Rebind, so playSerial_ is compared after them and the rest of the step is
 * dropped if it changed.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/content/describe.h"
#include "engine/runtime.h"

namespace stage {

STAGE_REGISTER(Animator)

namespace {

// Frame times are floats: steps that add up to a key's or an event's time within this many
// seconds reach it, rather than falling short by a rounding error and arriving a frame late.
constexpr double kReach = 1e-5;

} // namespace

// Binding every clip up front captures the default pose before any of them has written to the
// objects.
void Animator::onCreate() {
    for (auto& c : clips)
        if (c) bindingsFor(c);
}

void Animator::onEnable() {
    if (auto* s = runtime().system<Animation>()) s->add(this);
    if (playOnEnable && !clips.empty() && clips.front()) start(clips.front());
}

void Animator::onDisable() {
    if (auto* s = runtime().system<Animation>()) s->remove(this);
}

bool Animator::hasState(std::string_view stateName) const {
    return std::any_of(clips.begin(), clips.end(), [&](const auto& c) { return c && c->name == stateName; });
}

void Animator::Play(const std::string& stateName) {
    for (auto& c : clips)
        if (c && c->name == stateName) {
            start(c);
            return;
        }
    report("Animator on " + quoteForLog(objectPath(&object())) + ": no state " + quoteForLog(stateName));
}

void Animator::Rebind() {
    Runtime& rt = runtime();
    // pose_ is restored but not cleared: capture skips entries it already has, so later calls
    // return to the same first values.
    for (auto& p : pose_)
        if (auto e = restorePose(rt, p); !e.empty())
            report("Animator on " + quoteForLog(objectPath(&object())) + ": cannot restore the default pose: " + e);
    // Tells an advance or fireEvents still on the call stack that its state is gone.
    ++playSerial_;
    clip_.reset();
    state_.clear();
    time_ = 0;
    bindings_.clear();
    for (auto& c : clips)
        if (c) bindingsFor(c);
    if (playOnEnable && isActiveAndEnabled() && !clips.empty() && clips.front()) start(clips.front());
}

bool Animator::isPlaying() const { return clip_ && (clip_->loop || time_ < clip_->length); }

double Animator::normalizedTime() const { return clip_ ? time_ / clip_->length : 0; }

Animator::ClipBindings& Animator::bindingsFor(const std::shared_ptr<AnimationClip>& clip) {
    for (auto& cb : bindings_)
        if (cb.clip == clip) return cb;
    // Never erased here (Rebind clears them): a pose write may re-enter while bindings are walked.
    ClipBindings& cb = bindings_.emplace_back();
    cb.clip = clip;
    bindClip(cb);
    return cb;
}

void Animator::bindClip(ClipBindings& cb) {
    cb.curves.resize(cb.clip->curves.size());
    for (std::size_t i = 0; i < cb.curves.size(); ++i) {
        CurveBinding& b = cb.curves[i];
        // The raw pointer stays valid because cb holds the clip. A curve that fails to resolve
        // keeps its place with bound false, and applyCurve skips it.
        b.curve = &cb.clip->curves[i];
        std::string why;
        b.bound = resolveCurveTarget(object(), *b.curve, b.target, why);
        if (b.bound) capture(*b.curve, b.target);
        else report("Animator on " + quoteForLog(objectPath(&object())) + ": clip " + quoteForLog(cb.clip->name) + ": " + why);
    }
}

// Clips that animate the same property share the first captured value; a later capture could save
// a value a clip had already changed.
void Animator::capture(const AnimationCurve& c, const CurveTarget& t) {
    for (const auto& p : pose_)
        if (p.property == c.property && p.target == t) return;
    pose_.push_back(capturePose(c, t));
}

void Animator::start(std::shared_ptr<AnimationClip> clip) {
    ClipBindings& cb = bindingsFor(clip);
    // Forgetting the last key makes stepped curves write again, even when the same clip restarts
    // on the key it last applied.
    for (auto& b : cb.curves) b.lastStep = static_cast<std::size_t>(-1);
    clip_ = std::move(clip);
    state_ = clip_->name;
    time_ = 0;
    fresh_ = true;
    ++playSerial_;
}

float Animator::sampleTime(double t) const {
    const double length = clip_->length;
    if (!clip_->loop) return static_cast<float>(std::min(t, length));
    // With length 2, t = 5 samples at 1, and t = 2 wraps to the first pose.
    return static_cast<float>(std::fmod(t, length));
}

void Animator::applyPose(float clipTime) {
    Runtime& rt = runtime();
    ClipBindings& cb = bindingsFor(clip_);
    for (auto& b : cb.curves) {
        std::string e = applyCurve(rt, b, clipTime);
        if (!e.empty() && !b.reported) {
            b.reported = true;
            report("Animator on " + quoteForLog(objectPath(&object())) + ": clip " + quoteForLog(clip_->name) + ": " + e);
        }
    }
}

void Animator::advance(float dt) {
    if (!clip_) return;
    const std::shared_ptr<AnimationClip> clip = clip_;  // events may switch or drop the state
    const double length = clip->length;
    const double step = static_cast<double>(dt) * std::max(speed, 0.f);
    const double from = time_;
    double to = from + step;
    // Snaps to the exact end: with length 1, a step reaching 0.999995 stores 1.
    if (!clip->loop && to > length - kReach) to = length;
    // A finished clip that doesn't loop also leaves here, since `to` is clamped to the length it
    // already stands at; its end events therefore don't repeat. A held start leaves fresh_ set, so
    // events at 0 wait for the first real step.
    if (step <= 0 || to <= from) {
        // Held (time scale or speed 0): a state just started still shows its first pose.
        if (fresh_ && step <= 0) applyPose(sampleTime(from));
        return;
    }
    const bool includeFrom = fresh_;
    fresh_ = false;
    // Set before the pose and events run, so that they see the new time and a Play from within
    // them keeps its own reset to 0.
    time_ = to;
    const std::uint64_t serial = playSerial_;
    applyPose(sampleTime(to));
    if (serial != playSerial_ || !alive()) return;
    fireEvents(from, to, includeFrom);
}

void Animator::fireEvents(double from, double to, bool includeFrom) {
    const std::shared_ptr<AnimationClip> clip = clip_;
    if (clip->events.empty()) return;
    const double length = clip->length;
    const std::uint64_t serial = playSerial_;
    // Windows of consecutive steps meet without a gap or an overlap: (from, to] shifted by
    // kReach, and the first step of a state also takes what lies at its start.
    const double lo = from + (includeFrom ? -kReach : kReach);
    const double hi = to + kReach;
    // Passes count the loops begun. With length 2, a step from 1.5 to 4.5 covers passes 0 to 2,
    // and an event at 1 is tried at 1, 3 and 5 but fires only at 3. The max keeps a first step's
    // negative lo from giving pass -1.
    const long long firstPass = clip->loop ? static_cast<long long>(std::floor(std::max(lo, 0.0) / length)) : 0;
    const long long lastPass = clip->loop ? static_cast<long long>(std::floor(hi / length)) : 0;
    for (long long pass = firstPass; pass <= lastPass; ++pass) {
        for (const AnimationEvent& e : clip->events) {
            const double at = static_cast<double>(pass) * length + e.time;
            if ((includeFrom ? at < lo : at <= lo) || at > hi) continue;
            const nlohmann::json* arg = e.argument ? &*e.argument : nullptr;
            if (callOperationOnObject(object(), e.function, arg) == 0)
                report("Animation event " + quoteForLog(e.function) + " of clip " + quoteForLog(clip->name) +
                       " has no receiver on " + quoteForLog(objectPath(&object())));
            // The handler may have switched state or destroyed this animator; the old clip's
            // remaining events are then dropped.
            if (serial != playSerial_ || !alive()) return;
        }
    }
}

void Animator::report(const std::string& line) { runtime().log.writeOnce(line); }

} // namespace stage

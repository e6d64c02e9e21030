/*
 * Keeps a list of enabled animators and advances them in list order with the frame's delta time.
 * The pointers are not owned, so an animator must be removed before it is destroyed. During a run,
 * removal only empties the slot and the run erases empty slots at its end, which keeps the indexes
 * steady.
 */
#include "engine/anim/animation_system.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/content/codecs.h"

namespace stage {

void Animation::add(Animator* a) {
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}

void Animation::remove(Animator* a) {
    auto it = std::find(animators_.begin(), animators_.end(), a);
    if (it == animators_.end()) return;
    // An event or a pose write may disable an animator while the list is walked.
    if (running_) { *it = nullptr; removed_ = true; }
    else animators_.erase(it);
}

void Animation::run(Phase, Runtime& rt) {
    running_ = true;
    const std::size_t n = animators_.size();  // those enabled during the walk start next frame
    // Indexed because advance may add animators and reallocate the list. One removed and added
    // again mid-walk gets a new slot past n.
    for (std::size_t i = 0; i < n; ++i)
        if (Animator* a = animators_[i]) a->advance(rt.clock.deltaTime);
    running_ = false;
    if (removed_) {
        std::erase(animators_, nullptr);
        removed_ = false;
    }
}

void Animation::dump(nlohmann::json& out) const {
    nlohmann::json list = nlohmann::json::array();
    for (const Animator* a : animators_) {
        if (!a) continue;
        list.push_back({{"object", toValidUtf8(objectPath(&a->object()))}, {"state", toValidUtf8(a->currentState())},
                        {"time", a->time()}, {"playing", a->isPlaying()}});
    }
    out["animators"] = std::move(list);
}

} // namespace stage

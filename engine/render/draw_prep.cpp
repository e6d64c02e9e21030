#include "engine/render/draw_prep.h"

#include <algorithm>

#include "engine/scene/component.h"

namespace stage {

void DrawPrep::once(Component& owner, std::function<void()> work) {
    if (pending(owner)) return;
    pending_.push_back({Ref<Component>(&owner), &owner, std::move(work)});
}

bool DrawPrep::pending(const Component& owner) const {
    return std::any_of(pending_.begin(), pending_.end(), [&](const Entry& e) { return e.key == &owner; });
}

void DrawPrep::run(Phase, Runtime&) {
    // Work may ask for more (through the hooks it calls): that waits for the next frame.
    serving_.swap(pending_);
    for (Entry& e : serving_)
        if (e.owner.get()) e.work();
    serving_.clear();
}

} // namespace stage

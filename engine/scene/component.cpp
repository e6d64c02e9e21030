/*
 * Answers through the owning object and hands changes of the enabled flag to Lifecycle;
 * transform() and runtime() need object_ to be set.
 */
#include "engine/scene/component.h"

#include "engine/content/registry.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/scene_object.h"

namespace stage {

Transform& Component::transform() const { return object_->transform(); }
Runtime& Component::runtime() const { return object_->runtime(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // The flag is already stored, but no hooks run without an owner or after destruction.
    if (!object_ || !alive_) return;
    if (on) Lifecycle::activateComponent(*this);
    else Lifecycle::deactivateComponent(*this);
}

bool Component::isActiveAndEnabled() const {
    return alive_ && enabled_ && object_ && object_->activeInHierarchy();
}

const std::string& Component::typeName() const {
    // Static because a reference to it is returned.
    static const std::string none;
    return desc_ ? desc_->name : none;
}

} // namespace stage

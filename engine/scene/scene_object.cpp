/*
 * Tracks an object's active state, components and scene membership. A change of state or
 * components first raises the version counters up to the root, then hands over to Lifecycle, which
 * decides which hooks run. Moving between scenes transfers ownership of the whole subtree without
 * running hooks.
 */
#include "engine/scene/scene_object.h"

#include <algorithm>
#include <unordered_set>

#include "engine/content/registry.h"
#include "engine/runtime.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/scene.h"

namespace stage {

SceneObject::SceneObject(Runtime& rt, std::string n)
    : name(std::move(n)), runtime_(&rt), transform_(*this), serial_(++rt.nextSerial) {}

SceneObject::~SceneObject() = default;

// One inactive ancestor is enough to make the object inactive.
bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->transform_.parent() ? &o->transform_.parent()->object() : nullptr)
        if (!o->activeSelf_) return false;
    return true;
}

void SceneObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    // Read before the flag changes, so that only a real flip runs hooks: switching on a child of
    // an inactive parent gives false before and after.
    bool was = activeInHierarchy();
    activeSelf_ = on;
    subtreeChanged();
    hierarchyActiveChanged(was);
}

void SceneObject::subtreeChanged() {
    // A change in a grandchild of the root raises three counters: its own, its parent's and the
    // root's.
    for (SceneObject* o = this; o; o = o->transform_.parent() ? &o->transform_.parent()->object() : nullptr)
        ++o->subtreeVersion_;
}

void SceneObject::hierarchyActiveChanged(bool wasActive) {
    if (!alive_ || !Lifecycle::live(*this)) return;
    bool now = activeInHierarchy();
    if (!wasActive && now) Lifecycle::activateTree(*this);
    else if (wasActive && !now) Lifecycle::deactivateTree(*this);
}

const std::string& SceneObject::layerName() const { return runtime_->project.physicsLayerName(layer); }

void SceneObject::setLayerByName(std::string_view n) {
    int l = runtime_->project.physicsLayer(n);
    // An unknown name gives a negative index and leaves the layer as it was.
    if (l >= 0) layer = l;
}

Component* SceneObject::addComponentByName(std::string_view type) {
    const TypeDesc* d = Registry::global().byName(type);
    if (!d) return nullptr;
    auto c = d->create();
    Component* raw = c.get();
    attachComponent(std::move(c));
    return raw;
}

void SceneObject::attachComponent(std::shared_ptr<Component> c) {
    // The owner, type description and list entry are set before activation, because onCreate may
    // run inside this call and use them.
    c->object_ = this;
    const Component& added = *c; // typeid of a named reference: no side effect in the operand
    c->desc_ = Registry::global().byType(typeid(added));
    components_.push_back(c);
    subtreeChanged();
    Lifecycle::activateComponent(*c);
}

static void collectSubtree(SceneObject& o, std::unordered_set<const SceneObject*>& out) {
    out.insert(&o);
    for (Transform* c : o.transform().children()) collectSubtree(c->object(), out);
}

bool SceneObject::moveToScene(Scene* target) {
    // Already being in the target counts as success; a null target is a failure.
    if (!target || target == scene_) return target != nullptr;
    Scene* from = scene_;
    std::unordered_set<const SceneObject*> subtree;
    collectSubtree(*this, subtree);
    // Only a root appears in a root list; a child keeps its parent link.
    if (transform_.parent() == nullptr && from) from->removeRoot(&transform_);
    if (from) {
        auto it = std::stable_partition(from->owned_.begin(), from->owned_.end(),
                                        [&](const auto& p) { return !subtree.count(p.get()); });
        for (auto i = it; i != from->owned_.end(); ++i) {
            (*i)->scene_ = target;
            // The target takes its share before the erase below, so no object is freed on the way.
            target->owned_.push_back(*i);
        }
        from->owned_.erase(it, from->owned_.end());
    } else {
        for (const SceneObject* o : subtree) const_cast<SceneObject*>(o)->scene_ = target;
    }
    if (transform_.parent() == nullptr) target->addRoot(&transform_);
    return true;
}

void setActive(const Ref<SceneObject>& object, bool on) {
    // Does nothing when the target has been destroyed.
    if (auto* target = object.get()) target->setActive(on);
}

} // namespace stage

#include "engine/scene/lifecycle.h"

#include <memory>
#include <vector>

#include "engine/runtime.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace stage {

bool Lifecycle::live(const SceneObject& o) { return o.scene() && o.scene()->live(); }

void Lifecycle::activateComponent(Component& c) {
    if (!c.alive_ || !c.object().activeInHierarchy() || !live(c.object())) return;
    if (!c.created_) {
        c.created_ = true;
        c.onCreate();
    }
    // onCreate may have disabled it, deactivated the object or destroyed it.
    if (c.alive_ && c.enabled_ && !c.enabledCalled_ && c.object().activeInHierarchy()) {
        c.enabledCalled_ = true;
        c.onEnable();
        if (!c.started_) c.object().runtime().queueStart(&c);
    }
}

void Lifecycle::deactivateComponent(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    c.onDisable();
}

void Lifecycle::activateTree(SceneObject& root) {
    if (!root.activeInHierarchy() || !live(root)) return;
    // Index loops: hooks may add components or children while we walk.
    for (std::size_t i = 0; i < root.components_.size(); ++i) {
        auto keep = root.components_[i];
        activateComponent(*keep);
        if (!root.activeInHierarchy()) return;
    }
    for (std::size_t i = 0; i < root.transform().childCount(); ++i) {
        SceneObject& child = root.transform().child(i)->object();
        if (child.activeSelf()) activateTree(child);
        if (!root.activeInHierarchy()) return;
    }
}

namespace {

// The children of `root` as they are now. Hooks run during a walk may move a child out of
// `root` (shifting the later ones down) or add new ones; walking a copy visits each child
// that was there exactly once, and a child that has left is skipped (its own move ran its hooks).
std::vector<std::shared_ptr<SceneObject>> childrenOf(SceneObject& root) {
    std::vector<std::shared_ptr<SceneObject>> out;
    const std::size_t n = root.transform().childCount();
    if (n == 0) return out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back(root.transform().child(i)->object().shared_from_this());
    return out;
}

bool stillChildOf(const SceneObject& child, const SceneObject& root) {
    return child.transform().parent() == &root.transform();
}

} // namespace

void Lifecycle::deactivateTree(SceneObject& root) {
    for (std::size_t i = 0; i < root.components_.size(); ++i) {
        auto keep = root.components_[i];
        deactivateComponent(*keep);
    }
    for (const auto& child : childrenOf(root))
        if (stillChildOf(*child, root) && child->activeSelf()) deactivateTree(*child);
}

void Lifecycle::destroyComponent(Component& c) {
    if (!c.alive_) return;
    deactivateComponent(c);
    if (c.created_) c.onDestroy();
    c.alive_ = false;
    c.object().subtreeChanged();
}

void Lifecycle::destroyTree(SceneObject& root) {
    for (std::size_t i = 0; i < root.components_.size(); ++i) {
        auto keep = root.components_[i];
        destroyComponent(*keep);
    }
    for (const auto& child : childrenOf(root))
        if (stillChildOf(*child, root)) destroyTree(*child);
}

void Lifecycle::markDead(SceneObject& o) {
    o.alive_ = false;
    for (auto& c : o.components_) c->alive_ = false;
    o.subtreeChanged();
}

} // namespace stage

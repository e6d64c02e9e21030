#include "engine/scene/lifecycle.h"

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

void Lifecycle::deactivateTree(SceneObject& root) {
    for (std::size_t i = 0; i < root.components_.size(); ++i) {
        auto keep = root.components_[i];
        deactivateComponent(*keep);
    }
    for (std::size_t i = 0; i < root.transform().childCount(); ++i) {
        SceneObject& child = root.transform().child(i)->object();
        if (child.activeSelf()) deactivateTree(child);
    }
}

void Lifecycle::destroyComponent(Component& c) {
    if (!c.alive_) return;
    deactivateComponent(c);
    if (c.created_) c.onDestroy();
    c.alive_ = false;
}

void Lifecycle::destroyTree(SceneObject& root) {
    for (std::size_t i = 0; i < root.components_.size(); ++i) {
        auto keep = root.components_[i];
        destroyComponent(*keep);
    }
    for (std::size_t i = 0; i < root.transform().childCount(); ++i) destroyTree(root.transform().child(i)->object());
}

void Lifecycle::markDead(SceneObject& o) {
    o.alive_ = false;
    for (auto& c : o.components_) c->alive_ = false;
}

} // namespace stage

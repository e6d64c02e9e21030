#pragma once
#include "engine/scene/scene_object.h"

// Calls fn(T&) for every live component of type T on `root` and its descendants, depth first
// in sibling order (parent before children). With Include::ActiveOnly only objects active in
// the hierarchy are visited. Allocates nothing, so the depth rules can run during a drop in a
// full room without touching the heap.
template <class T, class F>
void forEachInHierarchy(const stage::SceneObject& root, stage::Include inc, F&& fn);

namespace hierarchy_walk_detail {
template <class T, class F>
void visit(const stage::SceneObject& o, stage::Include inc, F& fn) {
    if (inc == stage::Include::ActiveOnly && !o.activeSelf()) return;
    for (const auto& c : o.components())
        if (c->alive())
            if (auto* t = dynamic_cast<T*>(c.get())) fn(*t);
    for (stage::Transform* ch : o.transform().children()) visit<T>(ch->object(), inc, fn);
}
} // namespace hierarchy_walk_detail

template <class T, class F>
void forEachInHierarchy(const stage::SceneObject& root, stage::Include inc, F&& fn) {
    if (inc == stage::Include::ActiveOnly && !root.activeInHierarchy()) return;
    for (const auto& c : root.components())
        if (c->alive())
            if (auto* t = dynamic_cast<T*>(c.get())) fn(*t);
    for (stage::Transform* ch : root.transform().children()) hierarchy_walk_detail::visit<T>(ch->object(), inc, fn);
}

// The first live component of type T in the hierarchy, in the same order; null if none.
template <class T>
T* firstInHierarchy(const stage::SceneObject& root, stage::Include inc) {
    return root.getComponentInChildren<T>(inc);
}

/*
 * Keeps the tree of transforms and converts between local and world values. Local values and
 * parent links are what is stored; the world matrix is a cache that localToWorld() rebuilds on
 * demand and touch() marks stale down the subtree. The world setters work out a local value and
 * pass it to the local setters, which do the marking. Re-parenting runs detach() and then
 * attach(), which also keep the scene's root list and the subtree versions in step.
 */
#include "engine/scene/transform.h"

#include <algorithm>

#include "engine/scene/lifecycle.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace stage {

void Transform::touch() {
    if (worldDirty_) return;  // descendants were marked (and their watchers told) when this was
    worldDirty_ = true;
    if (watcher_) watcher_->worldPoseChanged(watchToken_);
    for (Transform* c : children_) c->touch();
}

const Affine& Transform::localToWorld() const {
    if (worldDirty_) {
        Affine local = Affine::trs(localPosition_.xy(), localRotation_, {localScale_.x, localScale_.y});
        // Asking the parent first refreshes the chain above, so a transform with a fresh matrix
        // has fresh ancestors. touch() relies on this when it stops at one that is already stale.
        world_ = parent_ ? parent_->localToWorld() * local : local;
        worldDirty_ = false;
    }
    return world_;
}

Vec3 Transform::position() const {
    Vec2 p = parent_ ? parent_->localToWorld().apply(localPosition_.xy()) : localPosition_.xy();
    // Depth is a plain sum, untouched by the parents' rotation and scale: local z 2 under a parent
    // at z 3 gives 5.
    float z = localPosition_.z + (parent_ ? parent_->position().z : 0.f);
    return {p.x, p.y, z};
}

void Transform::setPosition(Vec3 p) {
    if (!parent_) { setLocalPosition(p); return; }
    Vec2 l = parent_->worldToLocal().apply(p.xy());
    setLocalPosition({l.x, l.y, p.z - parent_->position().z});
}

float Transform::rotation() const {
    float r = localRotation_;
    for (Transform* t = parent_; t; t = t->parent_) r += t->localRotation_;
    return wrapAngle(r);
}

void Transform::setRotation(float degrees) {
    // A root keeps the angle as given; rotation() wraps it when it is read.
    setLocalRotation(parent_ ? wrapAngle(degrees - parent_->rotation()) : degrees);
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* t = parent_; t; t = t->parent_) {
        s.x *= t->localScale_.x; s.y *= t->localScale_.y; s.z *= t->localScale_.z;
    }
    return s;
}

void Transform::setLossyScale(Vec3 s) {
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
    // A parent axis of scale 0 cannot be undone by any local scale, so it gives 0 instead of a
    // division by zero. Otherwise world 6 under a parent of 2 gives local 3.
    auto div = [](float a, float b) { return b == 0 ? 0.f : a / b; };
    setLocalScale({div(s.x, ps.x), div(s.y, ps.y), div(s.z, ps.z)});
}

int Transform::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : owner_->scene()->roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::setSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : owner_->scene()->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped after the erase, so the index counts the other siblings only: among three,
    // setAsLastSibling() comes down to 2, the end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    owner_->subtreeChanged();
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::isChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        // Without a slash this takes the whole rest. "Arm/Hand" looks for "Arm", then for "Hand"
        // among its children. Of siblings with the same name only the first is followed, and an
        // empty path gives this transform itself.
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_->name == part) { next = c; break; }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

std::string Transform::path() const {
    std::string p = owner_->name;
    for (Transform* t = parent_; t; t = t->parent_) p = t->owner_->name + "/" + p;
    return p;
}

void Transform::detach() {
    // Must come before the link is cut: the old ancestors are reached through it. attach() makes
    // the same call after linking, for the new ones.
    owner_->subtreeChanged();
    if (parent_) {
        std::erase(parent_->children_, this);
        parent_ = nullptr;
    } else if (owner_->scene()) {
        owner_->scene()->removeRoot(this);
    }
}

void Transform::attach(Transform* parent, int index) {
    parent_ = parent;
    if (parent) {
        auto& list = parent->children_;
        // A negative index, as setParent() passes, or one past the end appends.
        if (index < 0 || index > static_cast<int>(list.size())) index = static_cast<int>(list.size());
        list.insert(list.begin() + index, this);
    } else if (owner_->scene()) {
        owner_->scene()->addRoot(this, index);
    }
    owner_->subtreeChanged();
    // Cleared so that touch() does not return at once: the watcher must hear of the new parent
    // even if the matrix was already stale.
    worldDirty_ = false;
    touch();
}

bool Transform::setParent(Transform* parent, bool keepWorld) {
    if (parent == parent_) return true;
    if (parent && parent->isChildOf(this)) return false;
    if (parent && parent->owner_->scene() != owner_->scene()) {
        // Objects move between scenes only as whole subtrees; adopt the new parent's scene.
        if (!owner_->moveToScene(parent->owner_->scene())) return false;
    }
    // World values, the active state and the queued destruction all depend on the old ancestors,
    // so they are read before detach().
    Vec3 wp = position();
    float wr = rotation();
    Vec3 ws = lossyScale();
    bool wasActive = owner_->activeInHierarchy();
    bool inDestroy = false;
    for (const Transform* t = this; t; t = t->parent_) inDestroy = inDestroy || t->owner_->destroyQueued();
    detach();
    attach(parent, -1);
    if (keepWorld) {
        setLossyScale(ws);
        setRotation(wr);
        setPosition(wp);
    }
    owner_->hierarchyActiveChanged(wasActive);
    // Moved out of a subtree whose activation is under way (by a hook of an earlier sibling),
    // it would be skipped by that pass although it stays active: activate it here. A no-op
    // when it is already active; never for a subtree that is being destroyed.
    if (wasActive && !inDestroy && owner_->alive() && owner_->activeInHierarchy() && Lifecycle::live(*owner_))
        Lifecycle::activateTree(*owner_);
    return true;
}

} // namespace stage

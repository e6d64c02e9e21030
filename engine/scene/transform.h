#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/scene/math.h"

namespace stage {

class SceneObject;

// Hears which watched transforms changed their world pose, so that a system that mirrors the
// poses of many transforms (the physics world's bodies) visits only those that moved.
class TransformWatcher {
public:
    // The world pose of the transform watched under `token` may have changed: its own local
    // values, a parent's, or its parent. Said once after each read of the pose
    // (localToWorld()): a watcher that reads the pose when it deals with the news hears of
    // the next change too.
    virtual void worldPoseChanged(std::uint32_t token) = 0;

protected:
    ~TransformWatcher() = default;
};

// Position, rotation (degrees about z) and scale of a scene object relative to its parent,
// and its place among its siblings. World values combine the parents' values: the world
// scale is the component-wise product of the scales (the lossy scale of a skewed hierarchy).
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return *owner_; }

    // Hierarchy
    Transform* parent() const { return parent_; }
    // Re-parents; with keepWorld the world position, rotation and scale are kept.
    // A null parent makes the object a root of its scene. Refuses cycles (returns false).
    bool setParent(Transform* parent, bool keepWorld = true);
    std::size_t childCount() const { return children_.size(); }
    Transform* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    const std::vector<Transform*>& children() const { return children_; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling() { setSiblingIndex(1 << 30); }
    Transform* root();
    bool isChildOf(const Transform* ancestor) const;  // true for itself too
    // Finds a descendant by a relative path of names ("Arm/Hand"); null if none.
    Transform* find(std::string_view path) const;
    // Path of names from the root, "Room/Table/Cup".
    std::string path() const;

    // Local values
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; touch(); }
    float localRotation() const { return localRotation_; }
    void setLocalRotation(float degrees) { localRotation_ = degrees; touch(); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; touch(); }

    // World values
    Vec3 position() const;
    void setPosition(Vec3 p);
    float rotation() const;  // degrees
    void setRotation(float degrees);
    Vec3 lossyScale() const;
    void setLossyScale(Vec3 s);  // sets the local scale so that the world scale becomes s

    const Affine& localToWorld() const;
    Affine worldToLocal() const { return localToWorld().inverse(); }
    Vec2 transformPoint(Vec2 local) const { return localToWorld().apply(local); }
    Vec2 inverseTransformPoint(Vec2 world) const { return worldToLocal().apply(world); }

    // Change tracking: one watcher per transform, told of every change of its world pose
    // (see TransformWatcher); null stops. The watcher reads localToWorld() once it starts
    // watching, or it hears nothing of changes until it does.
    void setWatcher(TransformWatcher* watcher, std::uint32_t token = 0) {
        watcher_ = watcher;
        watchToken_ = token;
    }
    TransformWatcher* watcher() const { return watcher_; }
    std::uint32_t watchToken() const { return watchToken_; }

private:
    friend class SceneObject;
    friend class SceneManager;
    void touch();
    void attach(Transform* parent, int index);
    void detach();

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
    mutable Affine world_{};
    mutable bool worldDirty_ = true;  // also means: the watcher has heard of the change
    TransformWatcher* watcher_ = nullptr;
    std::uint32_t watchToken_ = 0;
};

} // namespace stage

#pragma once
#include <memory>
#include <string>

#include "engine/scene/handle.h"

namespace stage {

class SceneObject;
class Transform;
class Runtime;
class Collider2D;
struct TypeDesc;
struct Contact;

// A component attached to a scene object. Lifecycle hooks, in the order they are called:
//   onCreate   once, when the object is first active in a loaded, cloned or built scene
//   onEnable   each time the component becomes enabled and its object active in the hierarchy
//   onStart    once, before the first onUpdate (at the start of the next frame)
//   onUpdate   every frame while enabled and active
//   onDisable  each time it stops being enabled and active (also before destroy)
//   onDestroy  once, when it or its object is destroyed (only if onCreate ran)
// An inactive object's components are not created until it is first activated.
class Component : public std::enable_shared_from_this<Component> {
public:
    virtual ~Component() = default;

    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Physics events, delivered to every component of both objects (see engine/physics).
    virtual void onCollisionBegin(const Contact&) {}
    virtual void onCollisionStay(const Contact&) {}
    virtual void onCollisionEnd(const Contact&) {}
    virtual void onTriggerBegin(Collider2D& other) {}
    virtual void onTriggerStay(Collider2D& other) {}
    virtual void onTriggerEnd(Collider2D& other) {}
    // A finger or the mouse pressed on one of this object's colliders.
    virtual void onPress() {}

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    Runtime& runtime() const;

    // The enabled flag. Setting it calls onEnable / onDisable when the object is active.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, and the object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // The type name this component was registered under ("" if unregistered).
    const std::string& typeName() const;
    const TypeDesc* typeDesc() const { return desc_; }

    // False once destroyed (a Ref to it reads as none).
    bool alive() const { return alive_; }
    std::weak_ptr<const void> weakSelf() const { return weak_from_this(); }

    // True for components that want onUpdate calls every frame (set by Behaviour).
    virtual bool wantsUpdate() const { return false; }

private:
    friend class SceneObject;
    friend class SceneManager;
    friend struct Lifecycle;
    friend class Runtime;
    SceneObject* object_ = nullptr;
    const TypeDesc* desc_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable has run without a matching onDisable
    bool alive_ = true;
    bool destroyQueued_ = false;
};

// A game behaviour: a component that is called every frame. Timed sequences and delayed
// calls bound to a behaviour end with it (see engine/time).
class Behaviour : public Component {
public:
    bool wantsUpdate() const override { return true; }
};

} // namespace stage

#pragma once
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/transform.h"

namespace stage {

class Scene;
class Runtime;

// Which objects a component search visits.
enum class Include { ActiveOnly, Inactive };

// A node of a scene: a name, a tag, a physics layer, an active flag, a transform and components.
class SceneObject : public std::enable_shared_from_this<SceneObject> {
public:
    SceneObject(Runtime& rt, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  // physics layer index in the project's list

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Runtime& runtime() const { return *runtime_; }
    Scene* scene() const { return scene_; }

    // The own active flag, and whether this and every ancestor are active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Sets the own flag; newly active components are created / enabled, newly inactive disabled.
    void setActive(bool on);
    bool compareTag(std::string_view t) const { return tag == t; }
    // The name of the physics layer.
    const std::string& layerName() const;
    void setLayerByName(std::string_view layerName);

    // Components
    template <class T, class... A> T* addComponent(A&&... args) {
        auto c = std::make_shared<T>(std::forward<A>(args)...);
        T* raw = c.get();
        attachComponent(std::move(c));
        return raw;
    }
    // Adds a registered component by type name; null if the name is unknown.
    Component* addComponentByName(std::string_view type);
    void attachComponent(std::shared_ptr<Component> c);
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    // The first component of type T (or derived) on this object, alive ones only.
    template <class T> T* getComponent() const {
        for (auto& c : components_)
            if (c->alive())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (c->alive())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Searches this object, then its descendants depth-first in sibling order.
    template <class T> T* getComponentInChildren(Include inc = Include::ActiveOnly) const {
        if (inc == Include::ActiveOnly && !activeInHierarchy()) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (Transform* ch : transform_.children())
            if (auto* t = ch->object().getComponentInChildren<T>(inc)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponentsInChildren(Include inc = Include::ActiveOnly) const {
        std::vector<T*> out;
        forEachComponentInChildren<T>(inc, [&out](T& c) { out.push_back(&c); });
        return out;
    }
    // Calls fn(T&) for every live component of type T (or derived) on this object and its
    // descendants, depth-first in sibling order (an object before its children). With
    // Include::ActiveOnly only objects active in the hierarchy are visited. Allocates
    // nothing, so the pick and the depth rules can walk a full room during a drop.
    template <class T, class F> void forEachComponentInChildren(Include inc, F&& fn) const {
        if (inc == Include::ActiveOnly && !activeInHierarchy()) return;
        visitComponents<T>(inc, fn);
    }
    template <class T> T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->transform_.parent() ? &o->transform_.parent()->object() : nullptr)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }

    bool alive() const { return alive_; }
    bool destroyQueued() const { return destroyQueued_; }
    std::weak_ptr<const void> weakSelf() const { return weak_from_this(); }
    // Creation order, unique in a run; used as a stable tie-break (drawing, queries).
    std::uint64_t serial() const { return serial_; }
    // Changes whenever a component search from this object may find other components or find
    // them in another order: a component attached or destroyed, an object made active or
    // inactive, attached, detached, moved among its siblings or destroyed, here or below.
    // The ancestors' active flags are not part of it (see activeInHierarchy). Lets a system
    // keep what it found under many objects and walk again only those that changed.
    std::uint64_t subtreeVersion() const { return subtreeVersion_; }

private:
    friend class SceneManager;
    friend class Scene;
    friend class Transform;
    friend struct Lifecycle;
    friend class SceneLoader;
    bool moveToScene(Scene* target);
    void hierarchyActiveChanged(bool wasActive);
    // Moves on the subtree version of this object and of each ancestor.
    void subtreeChanged();
    template <class T, class F> void visitComponents(Include inc, F& fn) const {
        for (auto& c : components_)
            if (c->alive())
                if (auto* t = dynamic_cast<T*>(c.get())) fn(*t);
        for (Transform* ch : transform_.children()) {
            const SceneObject& child = ch->object();
            if (inc == Include::ActiveOnly && !child.activeSelf_) continue;
            child.visitComponents<T>(inc, fn);
        }
    }

    Runtime* runtime_;
    Scene* scene_ = nullptr;
    Transform transform_;
    std::vector<std::shared_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool alive_ = true;
    bool destroyQueued_ = false;
    std::uint64_t serial_ = 0;
    std::uint64_t subtreeVersion_ = 0;
};

/// Shows or hides the object a reference names; a reference whose object is gone does nothing.
void setActive(const Ref<SceneObject>& object, bool on);

} // namespace stage

#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace stage {

class SceneObject;
class Transform;

// The objects of one loaded scene. It owns every object in it; roots keep their order.
// A scene that is not live yet (being built by the loader) runs no lifecycle hooks.
class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    // The file it was loaded from ("" when built in code).
    std::string file;
    bool live() const { return live_; }

    const std::vector<Transform*>& roots() const { return roots_; }
    std::size_t objectCount() const { return owned_.size(); }
    // Every object, in hierarchy order (roots in order, each followed by its subtree).
    void collect(std::vector<SceneObject*>& out) const;

private:
    friend class SceneManager;
    friend class Transform;
    friend class SceneObject;
    void addRoot(Transform* t, int index = -1);
    void removeRoot(Transform* t);
    std::string name_;
    bool live_ = false;
    std::vector<Transform*> roots_;
    std::vector<std::shared_ptr<SceneObject>> owned_;
};

} // namespace stage

#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace stage {

class Runtime;

// An error in content: the file, the JSON path of the fault, and what is wrong.
struct ContentError {
    std::string file;
    std::string path;  // JSON pointer, "/objects/3/components/0/speed"
    std::string message;
    std::string text() const { return file + ": " + (path.empty() ? "" : path + ": ") + message; }
};

// Builds a scene by name or file; set by the content loader.
using SceneBuilder = std::function<std::unique_ptr<Scene>(std::string_view nameOrFile, std::optional<ContentError>& error)>;

// Owns the active scene and the objects kept across loads; creates, clones and destroys
// objects; applies destroys and scene loads at the end of the frame.
class SceneManager {
public:
    explicit SceneManager(Runtime& rt);
    ~SceneManager();

    Scene& active() { return *active_; }
    const std::string& activeSceneName() const { return active_->name(); }

    // A new object at the root of the active scene (or under parent, at local origin).
    SceneObject* createObject(std::string name, Transform* parent = nullptr);
    // A new object in a scene being built (no lifecycle until the scene goes live).
    SceneObject* createObjectIn(Scene& scene, std::string name, Transform* parent = nullptr);

    // Copies a subtree with its components and fields. References inside the subtree point
    // to the copies; references outside stay. With a parent the copy keeps the original's
    // local values under it; without one it is a root with the original's world values.
    SceneObject* clone(const SceneObject& original, Transform* parent = nullptr);

    // Destroys at the end of the frame (after every-frame calls and timers).
    void destroy(SceneObject* obj);
    void destroy(Component* c);
    // Moves a root object into the set kept across scene loads.
    void keepAcrossLoads(SceneObject* obj);

    // Requests a load in single mode, applied at the end of the frame. Returns false and
    // logs if no builder is set. The load error, if any, is reported through lastLoadError.
    void requestLoad(std::string nameOrFile);
    // Requests that a scene built already (by the scene loader, not yet live) replaces the
    // active one at the end of the frame, as a requested load would, without building it
    // anew. The latest request of either kind wins.
    void requestInstall(std::unique_ptr<Scene> scene);
    bool loadPending() const { return pendingLoad_.has_value() || pendingScene_ != nullptr; }
    // Loads now (outside a frame: start-up and tests). On error the current scene stays.
    std::optional<ContentError> loadNow(std::string_view nameOrFile);
    // Builds a scene with the builder without making it live (null and the error when it
    // cannot be built); requestInstall or install makes it live later.
    std::unique_ptr<Scene> build(std::string_view nameOrFile, std::optional<ContentError>& error);
    // Installs a scene built elsewhere and makes it live.
    void install(std::unique_ptr<Scene> scene);
    // Scenes installed in the run so far (a reload of the same scene counts too).
    std::uint64_t installs() const { return installs_; }
    const std::optional<ContentError>& lastLoadError() const { return lastLoadError_; }
    // The first requested load of the run that failed; kept when later loads succeed, so that
    // a headless run still ends with the error.
    const std::optional<ContentError>& firstLoadError() const { return firstLoadError_; }
    void setBuilder(SceneBuilder b) { builder_ = std::move(b); }
    // Called after a scene went live (for systems that reset per scene).
    std::function<void(Scene&)> onSceneLoaded;
    std::function<void(Scene&)> onSceneUnloading;

    // Lookups over the active scene and the kept objects; active objects only, like a player sees.
    SceneObject* find(std::string_view name) const;
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    // Every object of the active scene then of the kept set, in hierarchy order.
    void collectAll(std::vector<SceneObject*>& out) const;
    Scene& kept() { return *kept_; }

    // End of frame: destroys, then the requested load.
    void applyEndOfFrame();
    // Disables and destroys every object, kept ones too, running their hooks (the end of a run).
    void shutdown();

private:
    friend class SceneObject;
    friend class Transform;
    void destroyNow(SceneObject* obj);
    void unloadActive();

    Runtime& rt_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> kept_;
    std::vector<std::weak_ptr<SceneObject>> pendingDestroy_;
    std::vector<std::weak_ptr<Component>> pendingComponentDestroy_;
    std::optional<std::string> pendingLoad_;
    std::unique_ptr<Scene> pendingScene_;
    std::optional<ContentError> lastLoadError_;
    std::optional<ContentError> firstLoadError_;
    SceneBuilder builder_;
    std::uint64_t installs_ = 0;
};

} // namespace stage

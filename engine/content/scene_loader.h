#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/scene_manager.h"

namespace stage {

class Runtime;

// The deepest nesting of objects a scene or prefab file may build: children, prefab
// instances and prefab roots that are themselves instances each count one level.
inline constexpr int kMaxObjectDepth = 100;

// Builds scenes from JSON scene files (content/scenes/<name>.json) and prefab files.
// The format is described in docs/scene-format.md. A fault gives an error naming the file
// and the JSON path, and no scene: nothing of a broken file reaches the running game.
class SceneLoader {
public:
    explicit SceneLoader(Runtime& rt) : rt_(rt) {}

    // A scene by name (from the content folder) or by file path (a name ending in .json).
    std::unique_ptr<Scene> load(std::string_view nameOrFile, std::optional<ContentError>& error);
    // A scene from JSON text; `file` names it in errors.
    std::unique_ptr<Scene> loadText(const std::string& text, const std::string& file, const std::string& sceneName,
                                    std::optional<ContentError>& error);
    // Builds a prefab file's object under parent in the active scene (live: hooks run).
    SceneObject* instantiatePrefab(std::string_view prefabPath, Transform* parent, std::optional<ContentError>& error);

    // Makes this loader the scene manager's builder.
    static void install(Runtime& rt);

private:
    std::unique_ptr<Scene> build(const nlohmann::json& j, const std::string& file, const std::string& sceneName,
                                 std::optional<ContentError>& error);
    Runtime& rt_;
};

// Reads a JSON file; the error names the file, and the line and column of a syntax fault,
// a number too large for a double or nesting too deep (see parseJsonText).
std::optional<nlohmann::json> readJsonFile(const std::string& file, std::optional<ContentError>& error);

} // namespace stage

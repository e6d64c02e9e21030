#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/math.h"

namespace stage {

struct ContentError;

// The project settings (content/project.json): scenes by number, sorting layers in drawing
// order, physics layers, tags, the UI reference resolution and the world scale.
struct Project {
    struct SceneEntry { int number = 0; std::string name; };
    std::vector<SceneEntry> scenes;
    std::string firstScene;
    std::vector<std::string> sortingLayers{"Default"};
    std::vector<std::string> physicsLayers{"Default", "Ignore Raycast"};
    std::string ignoreRaycastLayer = "Ignore Raycast";
    std::vector<std::string> tags{"Untagged", "MainCamera"};
    Vec2 referenceResolution{1920, 1080};
    float pixelsPerUnit = 100;       // sprite art scale: pixels of art per world unit
    Vec2 windowSize{1920, 1080};     // default window size in pixels
    Color clearColor{0.55f, 0.8f, 0.95f, 1};

    // -1 when unknown.
    int physicsLayer(std::string_view name) const;
    int sortingLayerIndex(std::string_view name) const;
    bool hasTag(std::string_view tag) const;
    const std::string* sceneName(int number) const;
    std::optional<int> sceneNumber(std::string_view name) const;
    const std::string& physicsLayerName(int index) const;

    // Reads a project file; the error names the file and the JSON path.
    static std::optional<Project> load(const std::string& file, std::optional<ContentError>& error);
};

} // namespace stage

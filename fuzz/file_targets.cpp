// The targets of the files a run reads beside its content: the store, the settings, the
// project file and the sound recipes.
#include <map>
#include <string>

#include "engine/content/project.h"
#include "engine/device/config.h"
#include "engine/device/log.h"
#include "engine/device/store.h"
#include "engine/render/camera.h"
#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/setup.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "fuzz/support.h"
#include "fuzz/targets.h"
#include "tools/soundgen/recipe_parse.h"
#include "tools/soundgen/render.h"

namespace playhouse::fuzz {

namespace fs = std::filesystem;

void storeFile(std::string_view input) {
    const fs::path file = freshScratch("store") / "store.json";
    writeFile(file, input);
    stage::Log log;
    stage::PersistentStore::Opened first = stage::PersistentStore::open(file, log);
    stage::PersistentStore& store = first.store;
    // A write rewrites the whole file; what was read and what was written must come back.
    store.set("fuzz written key", 7);
    std::map<std::string, int> expected;
    for (const std::string& key : store.keys()) expected[key] = store.get(key);
    (void)store.toJson().dump();
    if (store.inMemory()) return;
    stage::PersistentStore::Opened again = stage::PersistentStore::open(file, log);
    check(!again.error, "a store file this program wrote opens again without a fault");
    std::map<std::string, int> reread;
    for (const std::string& key : again.store.keys()) reread[key] = again.store.get(key);
    check(reread == expected, "a store opened again holds the values it was written with");
}

void settingsFile(std::string_view input) {
    const fs::path file = freshScratch("settings") / "settings.json";
    writeFile(file, input);
    stage::Log log;
    stage::ConfigSources sources;
    sources.settingsFile = file;
    sources.settingsFileRequired = true;
    stage::ConfigLoad load = stage::loadConfig(sources, log);
    (void)stage::toJson(load.config).dump();
    check(load.errors.size() <= log.lines().size(), "every settings fault is logged");
}

void projectFile(std::string_view input) {
    const fs::path file = freshScratch("project") / "project.json";
    writeFile(file, input);
    std::optional<stage::ContentError> error;
    std::optional<stage::Project> project = stage::Project::load(file.string(), error);
    check(project.has_value() != error.has_value(), "a project file is read or refused with an error");
    if (!project) {
        check(error->file == file.string(), "a project file's fault names the file");
        return;
    }
    for (const auto& scene : project->scenes) check(project->sceneName(scene.number) != nullptr, "a listed scene is found by its number");
    for (std::size_t i = 0; i < project->physicsLayers.size(); ++i)
        check(project->physicsLayer(project->physicsLayerName(static_cast<int>(i))) >= 0, "a physics layer is found by its name");
    (void)project->sortingLayerIndex("Default");
    (void)project->hasTag("MainCamera");
    // An engine set up on it draws and lays out an empty scene with its sizes, layers and colour.
    useHeadlessDrivers();
    stage::Runtime rt;
    stage::EngineOptions options;
    options.contentDir = file.parent_path();
    options.screenSize = {0, 0};  // the project's own window size
    check(stage::setUpEngine(rt, options, error), "a project file that reads sets up an engine");
    stage::SceneObject* camera = rt.scenes().createObject("Main Camera");
    camera->tag = "MainCamera";
    camera->addComponent<stage::Camera>();
    stage::SceneObject* canvas = rt.scenes().createObject("Canvas");
    canvas->addComponent<stage::Canvas>();
    stage::SceneObject* button = rt.scenes().createObject("Button", &canvas->transform());
    button->addComponent<stage::UiRect>();
    button->addComponent<stage::UiImage>();
    for (int i = 0; i < 2; ++i) rt.frame(1.0f / 60);
}

void soundRecipe(std::string_view input) {
    soundgen::RecipeLoad load = soundgen::parseRecipe(input, "fuzz.json");
    check(load.recipe.has_value() != !load.error.empty(), "a recipe is read or refused with an error");
    if (!load.recipe) return;
    // Long sounds take long to render without reaching other code.
    if (load.recipe->duration > 2.0) return;
    soundgen::Rendered rendered = soundgen::render(*load.recipe, "fuzz.json");
    if (!rendered.error.empty()) return;
    check(!rendered.samples.empty(), "a rendered recipe has samples");
    // Scaled so that the peak is at peak_db (at most -3 dBFS): every sample is a number in range.
    for (float sample : rendered.samples) check(sample >= -1.0f && sample <= 1.0f, "a rendered sample is within -1 to 1");
}

} // namespace playhouse::fuzz

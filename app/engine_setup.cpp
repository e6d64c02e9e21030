#include "app/engine_setup.h"

#include <cstdlib>
#include <filesystem>

#include "engine/content/scene_loader.h"
#include "engine/device/install.h"
#include "engine/runtime.h"

namespace playhouse {

namespace fs = std::filesystem;

namespace {

fs::path contentFolder(const Options& o) {
    if (!o.contentDir.empty()) return o.contentDir;
    if (const char* env = std::getenv("PLAYHOUSE_CONTENT")) return env;
    return PLAYHOUSE_SOURCE_CONTENT_DIR;
}

fs::path dataFolder(const Options& o) {
    if (!o.dataDir.empty()) return o.dataDir;
    // Headless runs keep the store in memory unless asked, so that runs are repeatable.
    if (o.headless) return {};
    return stage::defaultDataDir();
}

} // namespace

ReplayHooks EngineHandles::replayHooks() const {
    ReplayHooks h;
    stage::Runtime& r = *rt;
    if (auto* dev = r.system<stage::DeviceServices>())
        h.network = [dev](bool on) {
            dev->device.setNetworkReachability(on ? stage::NetworkReachability::Any : stage::NetworkReachability::None);
        };
    return h;
}

std::optional<EngineHandles> setUpEngine(stage::Runtime& rt, const Options& o, std::optional<stage::ContentError>& error) {
    fs::path content = contentFolder(o);
    rt.paths.addRoot(content);
    rt.paths.addRoot(PLAYHOUSE_GENERATED_DIR);
    auto project = stage::Project::load((content / "project.json").string(), error);
    if (!project) return std::nullopt;
    rt.project = *project;

    stage::DeviceOptions dev;
    dev.dataDir = dataFolder(o);
    dev.settingsFile = o.settingsFile;
    dev.settingsFileRequired = !o.settingsFile.empty();
    dev.overrides = o.settings;
    dev.network = o.network;
    dev.systemOpener = !o.headless;
    stage::installDevice(rt, dev);

    stage::SceneLoader::install(rt);
    EngineHandles h;
    h.rt = &rt;
    return h;
}

} // namespace playhouse

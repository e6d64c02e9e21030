/*
 * Builds up a Runtime from the options, each step using what earlier ones left: the content roots,
 * the project settings, the device services, then the systems. The ads, for one, take their
 * configuration from the device services. A project file that fails to load ends the setup with
 * false before any system is installed.
 */
#include "engine/setup.h"

#include "engine/ads/ads_config.h"
#include "engine/ads/install.h"
#include "engine/anim/install.h"
#include "engine/audio/install.h"
#include "engine/content/project.h"
#include "engine/content/scene_loader.h"
#include "engine/device/install.h"
#include "engine/input/desktop_keys.h"
#include "engine/input/install.h"
#include "engine/physics/install.h"
#include "engine/physics/touch_presses.h"
#include "engine/render/install.h"
#include "engine/runtime.h"
#include "engine/time/install.h"
#include "engine/tween/install.h"
#include "engine/ui/install.h"

namespace stage {

bool setUpEngine(Runtime& rt, const EngineOptions& o, std::optional<ContentError>& error, std::string* drawingError) {
    const std::filesystem::path content = o.contentDir.empty() ? PLAYHOUSE_SOURCE_CONTENT_DIR : o.contentDir;
    rt.paths.addRoot(content);
    rt.paths.addRoot(PLAYHOUSE_GENERATED_DIR);
    for (const auto& root : o.extraContentRoots) rt.paths.addRoot(root);
    // Read straight from the content folder, not looked up through the roots, so an extra root
    // cannot replace it.
    auto project = Project::load((content / "project.json").string(), error);
    if (!project) return false;
    rt.project = *project;

    DeviceOptions dev;
    dev.dataDir = o.dataDir;
    dev.settingsFile = o.settingsFile;
    dev.settingsFileRequired = !o.settingsFile.empty();
    dev.overrides = o.settings;
    dev.network = o.network;
    dev.systemOpener = o.systemOpener;
    DeviceServices& devices = installDevice(rt, dev);

    // Systems run in the order they were added within each phase of a frame.
    installInput(rt);
    installDesktopKeys(rt);
    installUi(rt);
    installPhysics(rt);
    installTouchPresses(rt);  // after the UI: a press over a button is not a press on the room
    installTime(rt);
    installTweens(rt);
    installAnimation(rt);
    // A headless run gets no sound even with mute off.
    installAudio(rt, o.headless || o.mute);
    RenderOptions ro;
    ro.headless = o.headless;
    ro.windowSize = o.screenSize;
    ro.debugDraw = o.debugView;
    installRender(rt, ro, drawingError);
    installAds(rt, adsConfigFrom(devices.config));
    SceneLoader::install(rt);
    // Comes after the last install, so that all the systems are present when they are wired
    // together.
    rt.wire();
    return true;
}

} // namespace stage

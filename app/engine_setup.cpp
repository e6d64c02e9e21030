#include "app/engine_setup.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/ads/ads_config.h"
#include "engine/ads/install.h"
#include "engine/anim/install.h"
#include "engine/audio/install.h"
#include "engine/content/scene_loader.h"
#include "engine/device/install.h"
#include "engine/input/input.h"
#include "engine/input/install.h"
#include "engine/physics/install.h"
#include "engine/physics/touch_presses.h"
#include "engine/render/camera.h"
#include "engine/render/install.h"
#include "engine/render/renderer.h"
#include "engine/runtime.h"
#include "engine/time/install.h"
#include "engine/tween/install.h"
#include "engine/ui/button.h"
#include "engine/ui/install.h"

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

// Keys of the desktop build: F1 shows the debug view (collider outlines, sorting orders),
// F2 switches network reachability.
void bindDesktopKeys(stage::Runtime& rt) {
    auto* input = rt.system<stage::Input>();
    if (!input) return;
    input->sdlEvents.subscribe([&rt](const SDL_Event& e) {
        if (e.type != SDL_KEYDOWN || e.key.repeat) return;
        if (e.key.keysym.sym == SDLK_F1) {
            if (auto* ren = rt.system<stage::Renderer>()) ren->debugDraw = !ren->debugDraw;
        } else if (e.key.keysym.sym == SDLK_F2) {
            if (auto* dev = rt.system<stage::DeviceServices>()) {
                bool off = dev->device.networkReachability() == stage::NetworkReachability::Any;
                dev->device.setNetworkReachability(off ? stage::NetworkReachability::None : stage::NetworkReachability::Any);
                rt.log.write(off ? "Network switched off" : "Network switched on");
            }
        }
    });
}

} // namespace

ReplayHooks EngineHandles::replayHooks() const {
    ReplayHooks h;
    stage::Runtime& r = *rt;
    if (auto* dev = r.system<stage::DeviceServices>())
        h.network = [dev](bool on) {
            dev->device.setNetworkReachability(on ? stage::NetworkReachability::Any : stage::NetworkReachability::None);
        };
    if (auto* in = r.system<stage::Input>()) {
        h.touchDown = [in](stage::Vec2 p) { in->injectTouchDown(p); };
        h.touchMove = [in](stage::Vec2 p) { in->injectTouchMove(p); };
        h.touchUp = [in](stage::Vec2 p) { in->injectTouchUp(p); };
        h.back = [in] { in->injectBack(); };
    }
    if (auto* ren = r.system<stage::Renderer>()) {
        h.worldToScreen = [ren](stage::Vec2 w) {
            stage::Camera* cam = ren->mainCamera();
            return cam ? cam->worldToScreenPoint({w.x, w.y, 0}) : w;
        };
        h.screenshot = [ren](const std::string& file) {
            std::string err;
            return ren->screenshot(file, err) ? std::string() : err;
        };
    }
    h.click = [&r](const std::string& path) -> std::string {
        std::vector<stage::SceneObject*> all;
        r.scenes().collectAll(all);
        for (auto* o : all) {
            if (!o->alive() || o->transform().path() != path) continue;
            auto* b = o->getComponent<stage::Button>();
            if (!b) return "'" + path + "' has no button";
            if (!b->isActiveAndEnabled()) return "the button '" + path + "' is not active";
            b->Click();
            return "";
        }
        return "no object at '" + path + "'";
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

    // Systems run in the order they were added within each phase of a frame.
    stage::installInput(rt);
    stage::installUi(rt);
    stage::installPhysics(rt);
    stage::installTouchPresses(rt);  // after the UI: a press over a button is not a press on the room
    stage::installTime(rt);
    stage::installTweens(rt);
    stage::installAnimation(rt);
    stage::installAudio(rt, o.headless || o.mute);
    stage::RenderOptions ro;
    ro.headless = o.headless;
    if (o.width > 0 && o.height > 0) ro.windowSize = {static_cast<float>(o.width), static_cast<float>(o.height)};
    ro.debugDraw = o.debugView;
    std::string renderError;
    if (!stage::installRender(rt, ro, &renderError))
        std::fprintf(stderr, "playhouse: no drawing in this run: %s\n", renderError.c_str());

    auto& devices = *rt.system<stage::DeviceServices>();
    stage::installAds(rt, stage::adsConfigFrom(devices.config));
    bindDesktopKeys(rt);

    stage::SceneLoader::install(rt);
    EngineHandles h;
    h.rt = &rt;
    return h;
}

} // namespace playhouse

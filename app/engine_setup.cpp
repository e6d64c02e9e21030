/*
 * Turns the command line into the engine's start options, and later wraps the running engine in
 * callbacks through which replays and the monkey act on it. The two halves share no state but have
 * an order: the hooks look up systems in a Runtime, so it must already be set up. They keep raw
 * pointers or a reference into that Runtime and must not be called after it is gone. A hook whose
 * system is absent stays unset.
 */
#include "app/engine_setup.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/device/install.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"

namespace playhouse {

stage::EngineOptions engineOptions(const Options& o) {
    stage::EngineOptions e;
    if (!o.contentDir.empty())
        e.contentDir = o.contentDir;
    else if (const char* env = std::getenv("PLAYHOUSE_CONTENT"))
        e.contentDir = env;
    if (!o.dataDir.empty())
        e.dataDir = o.dataDir;
    else if (!o.headless)  // headless runs keep the store in memory unless asked, so that runs are repeatable
        e.dataDir = stage::defaultDataDir();
    e.settingsFile = o.settingsFile;
    e.settings = o.settings;
    e.network = o.network;
    e.headless = o.headless;
    e.mute = o.mute;
    // Both sides must be positive: 800 by 0 keeps the engine's default size.
    if (o.width > 0 && o.height > 0) e.screenSize = {static_cast<float>(o.width), static_cast<float>(o.height)};
    e.debugView = o.debugView;
    e.systemOpener = !o.headless;
    return e;
}

ReplayHooks replayHooks(stage::Runtime& rt) {
    ReplayHooks h;
    if (auto* dev = rt.system<stage::DeviceServices>())
        h.network = [dev](bool on) {
            dev->device.setNetworkReachability(on ? stage::NetworkReachability::Any : stage::NetworkReachability::None);
        };
    if (auto* in = rt.system<stage::Input>()) {
        h.touchDown = [in](stage::Vec2 p) { in->injectTouchDown(p); };
        h.touchMove = [in](stage::Vec2 p) { in->injectTouchMove(p); };
        h.touchUp = [in](stage::Vec2 p) { in->injectTouchUp(p); };
        h.back = [in] { in->injectBack(); };
    }
    auto* ren = rt.system<stage::Renderer>();
    // Stays null without a renderer, which leaves resize unset and gives focus events window ID 0.
    SDL_Window* window = ren ? ren->backend().window() : nullptr;
    if (window) {
        // The real window (offscreen when headless) changes size: SDL tells the renderer at
        // once and queues the window events that the input reads at the next frame.
        h.resize = [window](stage::Vec2 px) {
            SDL_SetWindowSize(window, static_cast<int>(px.x), static_cast<int>(px.y));
        };
    }
    if (auto* in = rt.system<stage::Input>()) {
        // No window manager hands out the focus offscreen: the event it would send is queued.
        const Uint32 windowId = window ? SDL_GetWindowID(window) : 0;
        h.focus = [in, windowId](bool gained) {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = windowId;
            e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
            in->queueSdlEvent(e);
        };
    }
    if (ren) {
        h.worldToScreen = [&rt](stage::Vec2 w) {
            // Looked up on every call, since a scene change can replace the camera; without one
            // the point comes back unconverted.
            stage::Camera* cam = stage::Camera::main(rt);
            return cam ? cam->worldToScreenPoint({w.x, w.y, 0}) : w;
        };
        h.screenshot = [ren](const std::string& file) {
            std::string err;
            // An empty string means success, so callers report whatever else comes back.
            return ren->screenshot(file, err) ? std::string() : err;
        };
    }
    h.click = [&rt](const std::string& path) -> std::string {
        std::vector<stage::SceneObject*> all;
        rt.scenes().collectAll(all);
        for (auto* o : all) {
            // The first live object with exactly this path decides the result: if it has no
            // button, a later object with the same path is not tried.
            if (!o->alive() || o->transform().path() != path) continue;
            auto* b = o->getComponent<stage::Button>();
            if (!b) return "'" + path + "' has no button";
            if (!b->isActiveAndEnabled()) return "the button '" + path + "' is not active";
            // Called directly, with no touch injected, so the button's screen position plays no
            // part.
            b->Click();
            return "";
        }
        return "no object at '" + path + "'";
    };
    return h;
}

} // namespace playhouse

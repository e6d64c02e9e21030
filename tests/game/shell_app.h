#pragma once
// The shell's scenes in the game test room (the program's own engine set-up, headless and
// mute, the game's statics as in a new process), with a data folder, settings and the
// network chosen per test, and what the shell's tests look at: scenes by path, the ads
// SDK's records, when sounds started.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/engine_setup.h"
#include "app/replay.h"
#include "engine/ads/ads_system.h"
#include "engine/ads/simulated_ads_sdk.h"
#include "engine/audio/audio_system.h"
#include "engine/content/scene_loader.h"
#include "engine/device/install.h"
#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/setup.h"
#include "game/ads/AdsNetwork.h"
#include "game/core/GameManager.h"
#include "game/shell/LoadingScene.h"
#include "tests/game/room.h"

namespace shell_test {

constexpr float kDt = 0.02f;

inline stage::EngineOptions engineOptions(std::string dataDir, bool network,
                                          std::vector<std::pair<std::string, std::string>> settings) {
    stage::EngineOptions o;
    o.dataDir = std::move(dataDir);
    o.network = network;
    o.settings = std::move(settings);
    return o;
}

struct App : game_test::Room {
    playhouse::ReplayHooks hooks;
    std::string error;

    // dataDir empty: the store lives in memory. settings: key=value overrides.
    explicit App(std::string dataDir = "", bool network = true,
                 std::vector<std::pair<std::string, std::string>> settings = {})
        : Room(kDt, {1920, 1080}, engineOptions(std::move(dataDir), network, std::move(settings))),
          hooks(playhouse::replayHooks(rt)) {}
    // A set-up of its own: another content folder first, say.
    explicit App(stage::EngineOptions options) : Room(kDt, {1920, 1080}, std::move(options)), hooks(playhouse::replayHooks(rt)) {}

    // A content scene by name, or a fixture file of tests/fixtures/shell; no frame is run.
    bool open(const std::string& scene) {
        std::string target = scene.ends_with(".json") ? std::string(PLAYHOUSE_TEST_FIXTURES) + "/shell/" + scene : scene;
        if (auto e = rt.scenes().loadNow(target)) { error = e->text(); return false; }
        return true;
    }
    // The main menu, settled two frames, with the privacy panel of a first start accepted;
    // "" or why not.
    std::string openMenuPastPrivacyPanel() {
        if (!open("0-Main Menu")) return error;
        frames(2);
        return click("Popups/Policy Panel/Card/OK");
    }
    // A scene from JSON text, under the name `name`; no frame is run.
    bool openText(const std::string& text, const std::string& name) {
        std::optional<stage::ContentError> err;
        auto scene = stage::SceneLoader(rt).loadText(text, name + ".json", name, err);
        if (!scene) { error = err->text(); return false; }
        rt.scenes().install(std::move(scene));
        return true;
    }

    // Runs frames until `done` or `limit` seconds; the seconds it took, -1 when never.
    template <class F> double until(F done, double limit) {
        for (double t = 0; t <= limit; t += dt) {
            if (done()) return t;
            frames(1);
        }
        return -1;
    }

    const std::string& scene() { return rt.scenes().activeSceneName(); }
    // The live object at an object path ("Canvas/Card/Message"), active or not.
    stage::SceneObject* at(const std::string& path) {
        for (auto* o : all())
            if (o->transform().path() == path) return o;
        return nullptr;
    }
    template <class T> T* at(const std::string& path) {
        stage::SceneObject* o = at(path);
        return o ? o->getComponent<T>() : nullptr;
    }
    // Clicks the button at `path` as the replays do; "" or why it could not.
    std::string click(const std::string& path) { return hooks.click(path); }

    stage::DeviceServices& device() { return *rt.system<stage::DeviceServices>(); }
    stage::SimulatedAdsSdk& sdk() {
        return static_cast<stage::SimulatedAdsSdk&>(rt.system<stage::AdsSystem>()->sdk());
    }
    // SDK records that start with `prefix`.
    int sdkCount(const std::string& prefix) {
        int n = 0;
        for (const auto& r : sdk().records()) n += r.rfind(prefix, 0) == 0;
        return n;
    }
    // When `clip` first started on any source, in real seconds; -1 when it never did.
    double soundStart(const std::string& clip) {
        for (const auto& s : sounds())
            if (s.clip == clip) return s.time;
        return -1;
    }
};

// A fresh data folder, removed at the end of the test.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        char pattern[] = "/tmp/playhouse-shell-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string str() const { return path.string(); }
};

} // namespace shell_test

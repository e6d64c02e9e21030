#pragma once
// The shell's scenes on the program's own engine set-up (headless, mute), with the state a
// new start of the app has: the game's record at its defaults and no ads manager yet.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/engine_setup.h"
#include "app/options.h"
#include "engine/ads/ads_system.h"
#include "engine/ads/simulated_ads_sdk.h"
#include "engine/audio/audio_system.h"
#include "engine/content/scene_loader.h"
#include "engine/device/install.h"
#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "game/ads/AdsNetwork.h"
#include "game/core/GameManager.h"
#include "game/core/ItemMover.h"
#include "game/scenery/CameraController.h"
#include "game/shell/LoadingScene.h"
#include "game/shell/MainMenuManager.h"
#include "game/shell/RateUsScript.h"
#include "game/shell/SettingHandler.h"

namespace shell_test {

constexpr double kDt = 0.02;

// What a new process starts with.
inline void freshProcess() {
    GameManager::showAds = GameManager::showAdsOnHome = GameManager::rateUsActive = false;
    GameManager::gamePaused = GameManager::stopEscacpe = GameManager::homeBtn = false;
    GameManager::musicState = GameManager::soundState = true;
    GameManager::musicValue = GameManager::soundValue = GameManager::bgMusicVolume = 1.0f;
    GameManager::disableVibration = false;
    GameManager::sceneCounter = GameManager::maxSceneCounter = 0;
    SettingHandler::isDrag = false;
    RateUsScript::resetIterationCounter();
    LoadingScene::forgetRequestedScene();
    AdsNetwork::instance.reset();
    MainMenuManager::bgMusic.reset();
    ItemMover::selectedItem.reset();
    CameraController::stop = false;
}

struct App {
    stage::Runtime rt;
    playhouse::ReplayHooks hooks;
    std::string error;

    // dataDir empty: the store lives in memory. settings: --set pairs.
    explicit App(std::string dataDir = "", bool network = true,
                 std::vector<std::pair<std::string, std::string>> settings = {}) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        freshProcess();
        playhouse::Options o;
        o.headless = true;
        o.mute = true;
        o.dataDir = std::move(dataDir);
        o.network = network;
        o.settings = std::move(settings);
        std::optional<stage::ContentError> err;
        auto engine = playhouse::setUpEngine(rt, o, err);
        if (!engine) { error = err->text(); return; }
        hooks = engine->replayHooks();
    }

    // A scene of the content by name, or a fixture file of tests/fixtures/shell.
    bool open(const std::string& scene) {
        std::string target = scene.ends_with(".json") ? std::string(PLAYHOUSE_TEST_FIXTURES) + "/shell/" + scene : scene;
        if (auto e = rt.scenes().loadNow(target)) { error = e->text(); return false; }
        return true;
    }
    // A scene from JSON text, under the name `name`.
    bool openText(const std::string& text, const std::string& name) {
        std::optional<stage::ContentError> err;
        stage::SceneLoader loader(rt);
        auto scene = loader.loadText(text, name + ".json", name, err);
        if (!scene) { error = err->text(); return false; }
        rt.scenes().install(std::move(scene));
        return true;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.frame(static_cast<float>(kDt));
    }
    void seconds(double s) { frames(static_cast<int>(s / kDt + 0.5)); }
    // Runs frames until `done` or `limit` seconds; returns the seconds it took (-1: never).
    template <class F> double until(F done, double limit) {
        for (double t = 0; t <= limit; t += kDt) {
            if (done()) return t;
            frames(1);
        }
        return -1;
    }

    const std::string& scene() { return rt.scenes().activeSceneName(); }
    stage::SceneObject* at(const std::string& path) {
        std::vector<stage::SceneObject*> all;
        rt.scenes().collectAll(all);
        for (auto* o : all)
            if (o->alive() && o->transform().path() == path) return o;
        return nullptr;
    }
    template <class T> T* get(const std::string& path) {
        stage::SceneObject* o = at(path);
        return o ? o->getComponent<T>() : nullptr;
    }
    // Clicks the button at `path` as a pointer would; "" or why it could not.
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
    int logCount(const std::string& line) {
        int n = 0;
        for (const auto& l : rt.log.lines()) n += l == line;
        return n;
    }
    // When the clip started on any source, in real seconds; -1 when it never did.
    double soundStart(const std::string& clip) {
        for (const auto& s : rt.system<stage::Audio>()->sounds())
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

#pragma once
// A headless room for the camera controllers: a 1920 x 1080 screen, the main camera at
// (0, 0, -10) with orthographic size 5.4 (100 pixels per world unit, half view width 9.6),
// a background sprite, the touch dispatcher and the item mover, and an in-memory store.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/content/project.h"
#include "engine/device/install.h"
#include "engine/input/install.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/install.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/time/install.h"
#include "engine/tween/install.h"
#include "engine/ui/install.h"
#include "game/core/GameManager.h"
#include "game/core/ItemMover.h"
#include "game/core/MainScript.h"
#include "game/scenery/CameraController.h"
#include "game/scenery/CameraController1.h"

namespace camera_test {

constexpr float kDt = 0.05f;

// A sprite of `w` x `h` world units (100 art pixels per unit).
inline std::shared_ptr<stage::Sprite> box(float w, float h) {
    auto s = std::make_shared<stage::Sprite>();
    s->pixelSize = {w * 100, h * 100};
    s->pixelsPerUnit = 100;
    return s;
}

struct BgSpec {
    float width = 27, height = 10.8f;
    stage::Vec2 at{0, 0};
    float scale = 1;
};

struct CameraRoom {
    stage::Runtime rt;
    stage::Input* input = nullptr;
    stage::DeviceServices* device = nullptr;
    stage::SceneObject* cameraObject = nullptr;
    stage::Camera* camera = nullptr;
    stage::SceneObject* background = nullptr;
    MainScript* dispatcher = nullptr;

    CameraRoom() {
        GameManager::gamePaused = false;
        ItemMover::selectedItem.reset();
        CameraController::stop = false;
        CameraController1::stop = false;
        std::optional<stage::ContentError> err;
        if (auto p = stage::Project::load(PLAYHOUSE_SOURCE_CONTENT_DIR "/project.json", err)) rt.project = *p;
        input = &stage::installInput(rt);
        stage::installUi(rt);
        stage::installPhysics(rt);
        stage::installTime(rt);
        stage::installTweens(rt);
        device = &stage::installDevice(rt, stage::DeviceOptions{});
    }

    // The camera (tagged "MainCamera" unless told otherwise) and the background.
    void build(BgSpec bg = {}, bool mainCamera = true, bool withBackground = true) {
        auto& scenes = rt.scenes();
        cameraObject = scenes.createObject("Main Camera");
        if (mainCamera) cameraObject->tag = "MainCamera";
        cameraObject->transform().setPosition({0, 0, -10});
        camera = cameraObject->addComponent<stage::Camera>();
        camera->orthographicSize = 5.4f;
        if (withBackground) {
            background = scenes.createObject("Background");
            background->transform().setPosition(stage::Vec3(bg.at));
            background->transform().setLocalScale({bg.scale, bg.scale, 1});
            background->addComponent<stage::SpriteRenderer>()->sprite = box(bg.width, bg.height);
        }
        stage::SceneObject* core = scenes.createObject("Core");
        core->setActive(false);
        dispatcher = core->addComponent<MainScript>();
        dispatcher->bgTransform = background;
        core->addComponent<ItemMover>();
        core->setActive(true);
    }

    // Adds a controller of type T to the camera, filled by `fill` before it is enabled.
    template <class T, class F> T* controller(F&& fill) {
        cameraObject->setActive(false);
        T* c = cameraObject->addComponent<T>();
        fill(*c);
        cameraObject->setActive(true);
        frame();  // start
        return c;
    }

    float camX() const { return cameraObject->transform().position().x; }
    float camY() const { return cameraObject->transform().position().y; }

    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) rt.frame(kDt);
    }
    // Screen pixels from the top-left corner, y down.
    void down(stage::Vec2 px) { input->injectTouchDown(px); frame(); }
    void move(stage::Vec2 px) { input->injectTouchMove(px); frame(); }
    void up(stage::Vec2 px) { input->injectTouchUp(px); frame(); }

    int logCount(const std::string& line) const {
        int n = 0;
        for (const auto& l : rt.log.lines()) n += l == line;
        return n;
    }
};

} // namespace camera_test

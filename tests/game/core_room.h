#pragma once
// A small headless room for the core tests: a main camera at the origin (orthographic size
// 5.4 on a 1920 x 1080 screen: 100 pixels per world unit), a background sprite, MainScript,
// ItemMover and the object "SoundManager", on the real engine systems.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/install.h"
#include "engine/audio/install.h"
#include "engine/content/project.h"
#include "engine/input/install.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/install.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/install.h"
#include "engine/tween/install.h"
#include "engine/ui/install.h"
#include "game/core/GameManager.h"
#include "game/core/ItemMover.h"
#include "game/core/MainScript.h"
#include "game/core/SortOrderScript.h"
#include "game/core/SoundManager.h"
#include "game/interactables/Interactable.h"
#include "game/scenery/CameraController.h"

namespace core_test {

// A sprite of `w` x `h` world units (100 art pixels per unit), centred on its object.
inline std::shared_ptr<stage::Sprite> box(float w, float h) {
    auto s = std::make_shared<stage::Sprite>();
    s->pixelSize = {w * 100, h * 100};
    s->pixelsPerUnit = 100;
    return s;
}

// Clears the process-wide state the core keeps between scenes, so each test starts fresh.
inline void resetStatics() {
    GameManager::gamePaused = false;
    GameManager::showAds = false;
    GameManager::sceneCounter = 0;
    GameManager::maxSceneCounter = 0;
    ItemMover::selectedItem.reset();
    ItemMover::previousPosition = {};
    CameraController::stop = false;
    MainScript::maxHeightFromCenter = 0;
}

struct Room {
    stage::Runtime rt;
    stage::Input* input = nullptr;
    stage::Camera* camera = nullptr;
    MainScript* dispatcher = nullptr;
    ItemMover* mover = nullptr;
    SoundManager* sound = nullptr;
    static constexpr float kDt = 0.01f;

    // bgHeight: the background's height in world units (the drag clamp is half of it).
    explicit Room(float bgHeight = 10.8f) {
        resetStatics();
        std::optional<stage::ContentError> err;
        if (auto p = stage::Project::load(PLAYHOUSE_SOURCE_CONTENT_DIR "/project.json", err)) rt.project = *p;
        input = &stage::installInput(rt);
        stage::installUi(rt);
        stage::installTime(rt);
        stage::installTweens(rt);
        stage::installPhysics(rt);
        stage::installAudio(rt, true);
        stage::installAnimation(rt);

        auto& scenes = rt.scenes();
        stage::SceneObject* cam = scenes.createObject("Main Camera");
        cam->tag = "MainCamera";
        camera = cam->addComponent<stage::Camera>();
        camera->orthographicSize = 5.4f;

        stage::SceneObject* bg = scenes.createObject("Background");
        bg->addComponent<stage::SpriteRenderer>()->sprite = box(27, bgHeight);

        stage::SceneObject* core = built("Core", [&](stage::SceneObject& o) {
            dispatcher = o.addComponent<MainScript>();
            dispatcher->bgTransform = bg;
            mover = o.addComponent<ItemMover>();
        });
        (void)core;
        built("SoundManager", [&](stage::SceneObject& o) {
            sound = o.addComponent<SoundManager>();
            sound->effectSource = o.addComponent<stage::AudioSource>();
            sound->loopSource = o.addComponent<stage::AudioSource>();
            sound->loopSource->loop = true;
        });
        frame();  // starts run
    }

    // Builds an object inactive, so that its components see their fields set when enabled.
    template <class F> stage::SceneObject* built(std::string name, F&& fill, stage::Transform* parent = nullptr) {
        stage::SceneObject* o = rt.scenes().createObject(std::move(name), parent);
        o->setActive(false);
        fill(*o);
        o->setActive(true);
        return o;
    }

    // A pickable object at `at` with a 1 x 1 sprite of the given sorting order and a 1 x 1
    // box collider, optionally without the SortOrderScript marker.
    stage::SceneObject* pickable(std::string name, stage::Vec2 at, int order, bool marker = true) {
        stage::SceneObject* o = rt.scenes().createObject(std::move(name));
        o->transform().setPosition(stage::Vec3(at));
        auto* r = o->addComponent<stage::SpriteRenderer>();
        r->sprite = box(1, 1);
        r->sortingOrder = order;
        o->addComponent<stage::BoxCollider2D>();
        if (marker) o->addComponent<SortOrderScript>();
        return o;
    }

    template <class T = Interactable>
    T* draggable(std::string name, stage::Vec2 at, int order = 0, bool marker = true) {
        return pickable(std::move(name), at, order, marker)->addComponent<T>();
    }

    stage::Vec2 screen(stage::Vec2 world) const { return camera->worldToScreenPoint(stage::Vec3(world)); }

    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) rt.frame(kDt);
    }
    // Runs frames for `seconds` of game time.
    void run(float seconds) { frame(static_cast<int>(seconds / kDt + 0.5f)); }

    void down(stage::Vec2 world) { input->injectTouchDown(screen(world)); frame(); }
    void move(stage::Vec2 world) { input->injectTouchMove(screen(world)); frame(); }
    void up(stage::Vec2 world) { input->injectTouchUp(screen(world)); frame(); }
};

} // namespace core_test

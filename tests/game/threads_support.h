#pragma once
// A headless room with a toy hanging by a thread (tests/fixtures/game/threads/room.json),
// driven by scripted touches through the real dispatcher and item mover.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/install.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/install.h"
#include "engine/content/scene_loader.h"
#include "engine/input/install.h"
#include "engine/physics/install.h"
#include "engine/render/camera.h"
#include "engine/render/install.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/time/install.h"
#include "engine/tween/install.h"
#include "engine/ui/install.h"
#include "game/core/GameManager.h"
#include "game/core/ItemMover.h"
#include "game/interactables/AttacherObjects.h"
#include "game/interactables/PlacingObjectData.h"
#include "game/scenery/CameraController.h"

namespace threads_test {

// Frames of 0.05 s, so that the 0.05 s drop delay and 0.25 s tweens end on known frames.
constexpr float kDt = 0.05f;

struct ThreadRoom {
    stage::Runtime rt;
    stage::Input* input = nullptr;
    std::optional<stage::ContentError> error;

    ThreadRoom() {
        GameManager::gamePaused = false;
        ItemMover::selectedItem.reset();
        CameraController::stop = false;
        rt.paths.addRoot(PLAYHOUSE_SOURCE_CONTENT_DIR);
        rt.paths.addRoot(PLAYHOUSE_TEST_FIXTURES);
        std::optional<stage::ContentError> perr;
        if (auto p = stage::Project::load(std::string(PLAYHOUSE_SOURCE_CONTENT_DIR) + "/project.json", perr))
            rt.project = *p;
        input = &stage::installInput(rt);
        stage::installUi(rt);
        stage::installPhysics(rt);
        stage::installTime(rt);
        stage::installTweens(rt);
        stage::installAnimation(rt);
        stage::installAudio(rt, true);
        stage::installSpriteLoader(rt);
    }

    bool load() {
        const std::string file = "game/threads/room.json";
        std::ifstream in(std::string(PLAYHOUSE_TEST_FIXTURES) + "/" + file);
        std::stringstream ss;
        ss << in.rdbuf();
        auto scene = stage::SceneLoader(rt).loadText(ss.str(), file, "Threads", error);
        if (!scene) return false;
        rt.scenes().install(std::move(scene));
        frame();
        return true;
    }

    stage::SceneObject& obj(const std::string& name) {
        stage::SceneObject* o = rt.scenes().find(name);
        if (!o) ADD_FAILURE() << "no object " << name;
        return *o;
    }
    AttacherObjects& toy() { return *obj("Toy").getComponent<AttacherObjects>(); }
    stage::LineRenderer* line(AttacherObjects& a) {
        stage::SceneObject* t = a.thread.get();
        return t ? t->getComponent<stage::LineRenderer>() : nullptr;
    }
    // Active objects tagged "Thread": the lines a player can see.
    std::size_t visibleThreads() { return rt.scenes().findAllWithTag("Thread").size(); }

    stage::Vec2 screen(stage::Vec3 world) { return stage::Camera::main(rt)->worldToScreenPoint(world); }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) rt.frame(kDt);
    }
    void down(stage::Vec3 w) { input->injectTouchDown(screen(w)); frame(); }
    void move(stage::Vec3 w) { input->injectTouchMove(screen(w)); frame(); }
    void up(stage::Vec3 w) { input->injectTouchUp(screen(w)); frame(); }
    // Picks the toy where it hangs, drags it to `to` and lets go; returns after the frame
    // in which the drop ran (0.05 s after the release).
    void dragToyTo(stage::Vec3 to) {
        down(obj("Toy").transform().position());
        move(to);
        up(to);
        frame();
    }

    int logCount(const std::string& line) const {
        int n = 0;
        for (const auto& l : rt.log.lines()) n += l == line;
        return n;
    }
    const std::vector<stage::SoundRecord>& sounds() { return rt.system<stage::Audio>()->sounds(); }
};

inline std::string parentName(stage::SceneObject& o) {
    stage::Transform* p = o.transform().parent();
    return p ? p->object().name : "";
}

} // namespace threads_test

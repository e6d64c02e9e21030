#pragma once
// A headless run for the drop and depth tests: the project settings, the systems the drop
// rules use (physics, time, tweens, animation, audio on the dummy backend, sprite loading),
// and helpers that drop an item the way the item mover leaves it.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/anim/install.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/install.h"
#include "engine/content/scene_loader.h"
#include "engine/physics/install.h"
#include "engine/render/install.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/time/install.h"
#include "engine/tween/install.h"
#include "engine/tween/tween.h"
#include "game/core/ItemMover.h"
#include "game/interactables/Interactable.h"
#include "game/interactables/PlacingObjectData.h"
#include "game/interactables/SortOrderManager.h"

namespace interactables_test {

// Frames of exactly 0.05 s, so that 0.25 s and 0.5 s tweens end on a known frame.
constexpr float kDt = 0.05f;

inline std::string readFixture(const std::string& relative) {
    std::ifstream in(std::string(PLAYHOUSE_TEST_FIXTURES) + "/" + relative);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Room {
    stage::Runtime rt;
    std::optional<stage::ContentError> error;

    Room() {
        rt.paths.addRoot(PLAYHOUSE_SOURCE_CONTENT_DIR);
        rt.paths.addRoot(PLAYHOUSE_TEST_FIXTURES);
        std::optional<stage::ContentError> perr;
        auto project = stage::Project::load(std::string(PLAYHOUSE_SOURCE_CONTENT_DIR) + "/project.json", perr);
        if (project) rt.project = *project;
        stage::installPhysics(rt);
        stage::installTime(rt);
        stage::installTweens(rt);
        stage::installAnimation(rt);
        stage::installAudio(rt, true);
        stage::installSpriteLoader(rt);
        ItemMover::selectedItem.reset();
        ItemMover::previousPosition = {0, 0, 0};
    }

    // Loads scene text and runs one frame so that every behaviour has started.
    bool load(const std::string& text, const std::string& file = "room.json") {
        auto scene = stage::SceneLoader(rt).loadText(text, file, "Room", error);
        if (!scene) return false;
        rt.scenes().install(std::move(scene));
        rt.frame(kDt);
        return true;
    }
    bool loadFixture(const std::string& relative = "game/interactables/room.json") {
        return load(readFixture(relative), relative);
    }

    stage::SceneObject& obj(const std::string& name) {
        stage::SceneObject* o = rt.scenes().find(name);
        if (!o) ADD_FAILURE() << "no object " << name;
        return *o;
    }
    Interactable& item(const std::string& name) { return *obj(name).getComponent<Interactable>(); }
    PlacingObjectData& area(const std::string& name) { return *obj(name).getComponent<PlacingObjectData>(); }

    // What the item mover does with an item between pick-up and drop: unparented (keeping
    // its world values), its sprites on "Drag_Layer", held at `at`; then the drop.
    void lift(const std::string& name) {
        stage::SceneObject& o = obj(name);
        ItemMover::previousPosition = o.transform().position();
        o.transform().setParent(nullptr, true);
        for (auto* r : o.getComponentsInChildren<stage::SpriteRenderer>()) r->sortingLayerName = "Drag_Layer";
    }
    void release(const std::string& name, stage::Vec3 at) {
        lift(name);
        obj(name).transform().setPosition(at);
        Interactable& it = item(name);
        it.EndAction();
        it.InteractedWith();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.frame(kDt);
    }
    void seconds(float s) { frames(static_cast<int>(s / kDt + 0.5f)); }

    const std::vector<stage::SoundRecord>& sounds() { return rt.system<stage::Audio>()->sounds(); }
    int logCount(const std::string& line) const {
        int n = 0;
        for (const auto& l : rt.log.lines()) n += l == line;
        return n;
    }
};

inline std::string parentName(stage::SceneObject& o) {
    stage::Transform* p = o.transform().parent();
    return p ? p->object().name : "";
}

// World positions compared to a tenth of a millimetre of world units.
inline ::testing::AssertionResult near(stage::Vec3 a, stage::Vec3 b) {
    if (stage::distance(a, b) <= 1e-4f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

inline const stage::SpriteRenderer& sprite(stage::SceneObject& o) { return *o.getComponent<stage::SpriteRenderer>(); }

} // namespace interactables_test

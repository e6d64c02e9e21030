#pragma once
// The game tests' room: the program's own engine set-up (stage::setUpEngine), headless and
// mute, on the built-in content with tests/fixtures as a further content root, a fixed
// frame time and the game's process-wide state as in a new process. A test loads a JSON
// fixture scene or a content scene, or builds its room in code (buildCore for the usual
// camera, background, dispatcher, item mover and sound manager), drives it with touches at
// world points or screen pixels, and checks objects, the log and the sounds.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/setup.h"
#include "game/core/GameManager.h"
#include "game/core/ItemMover.h"
#include "game/core/MainScript.h"
#include "game/core/SortOrderScript.h"
#include "game/core/SoundManager.h"
#include "game/interactables/Interactable.h"
#include "game/interactables/PlacingObjectData.h"
#include "game/scenery/CameraController.h"

namespace game_test {

// A background sprite: its size (world units, before scale), where it is, its scale.
struct Background {
    float width = 27, height = 10.8f;
    stage::Vec2 at{0, 0};
    float scale = 1;
};

// What buildCore makes besides the dispatcher, the item mover and the sound manager.
struct CoreParts {
    Background background;
    bool withBackground = true;
    bool mainCamera = true;  // the camera's object is tagged "MainCamera"
};

class Room {
public:
    // Frames of `dt` game seconds on a screen of `screen` pixels (1920 x 1080 with the
    // built-in orthographic size 5.4 is 100 pixels per world unit).
    explicit Room(float dt = 0.02f, stage::Vec2 screen = {1920, 1080});
    // The same with more of the set-up's options (a data folder, settings, the network);
    // the fixtures root and the screen size are added to them.
    Room(float dt, stage::Vec2 screen, stage::EngineOptions options);
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;

    stage::Runtime rt;
    const float dt;
    // The set-up's fault, or the last load's.
    std::optional<stage::ContentError> error;
    stage::Input& input() { return *rt.system<stage::Input>(); }

    // ---- Scenes. Each makes the scene live and runs one frame, so that every behaviour has
    // started; false with `error` set when the scene does not load.
    // A content scene by name ("4-Lounge"), or a .json file.
    bool loadScene(const std::string& nameOrFile);
    // A file under tests/fixtures ("game/interactables/room.json").
    bool loadFixture(const std::string& relative);
    // Scene text; `file` names it in errors.
    bool loadText(const std::string& text, const std::string& file = "room.json");

    // ---- Building in code, in the active scene.
    stage::SceneObject* object(std::string name, stage::Transform* parent = nullptr);
    // An object built inactive and then activated, so that its components see the fields
    // `fill` sets when they are created and enabled, as from a scene file.
    template <class F> stage::SceneObject* built(std::string name, F&& fill, stage::Transform* parent = nullptr) {
        stage::SceneObject* o = object(std::move(name), parent);
        o->setActive(false);
        fill(*o);
        o->setActive(true);
        return o;
    }
    // Adds a component of type T to `o` with the fields `fill` sets: the object is inactive
    // meanwhile, so that the component is created and enabled with them, as from a scene file.
    template <class T, class F> T* addBuilt(stage::SceneObject& o, F&& fill) {
        const bool wasActive = o.activeSelf();
        o.setActive(false);
        T* c = o.addComponent<T>();
        fill(*c);
        o.setActive(wasActive);
        return c;
    }
    // A sprite of `width` x `height` world units (square fixture art, 100 art pixels a unit).
    std::shared_ptr<stage::Sprite> box(float width, float height);
    // The usual room: "Main Camera" at (0, 0, -10) with orthographic size 5.4, "Background"
    // with a sprite of parts.background, "Core" with MainScript (its bgTransform the
    // background) and ItemMover, and "SoundManager" with its effect and loop sources; then
    // one frame.
    void buildCore(CoreParts parts = {});
    stage::SceneObject* cameraObject = nullptr;
    stage::Camera* camera = nullptr;
    stage::SceneObject* background = nullptr;
    MainScript* dispatcher = nullptr;
    ItemMover* mover = nullptr;
    SoundManager* sound = nullptr;
    // An object at `at` with a 1 x 1 sprite of sorting order `order`, a 1 x 1 box collider
    // and, unless told otherwise, the SortOrderScript that makes it pickable.
    stage::SceneObject* pickable(std::string name, stage::Vec2 at, int order, bool marker = true);
    // A pickable object with an Interactable of type T.
    template <class T = Interactable>
    T* draggable(std::string name, stage::Vec2 at, int order = 0, bool marker = true) {
        return pickable(std::move(name), at, order, marker)->addComponent<T>();
    }

    // ---- Time.
    void frames(int n = 1);
    // Frames for `seconds` of game time (rounded to whole frames).
    void seconds(float seconds);

    // ---- Touches of finger 0, each followed by one frame.
    // A tap at a world point: down and up, then the item mover's release step (kDropDelay).
    void tap(stage::Vec3 world);
    // A world point as screen pixels through the main camera.
    stage::Vec2 screen(stage::Vec3 world);
    void down(stage::Vec3 world);
    void move(stage::Vec3 world);
    void up(stage::Vec3 world);
    // Screen pixels from the top-left corner, y down.
    void downPixels(stage::Vec2 pixels);
    void movePixels(stage::Vec2 pixels);
    void upPixels(stage::Vec2 pixels);

    // ---- Finding.
    // The active object of that name (a test failure when there is none).
    stage::SceneObject& obj(const std::string& name);
    // Component T on the object of that name (a test failure when there is none).
    template <class T> T& get(const std::string& name) {
        T* c = obj(name).getComponent<T>();
        if (!c) ADD_FAILURE() << name << " has no such component";
        return *c;
    }
    // The live object of that name, active or not, or null.
    stage::SceneObject* named(const std::string& name);
    // The Interactable / PlacingObjectData on the object of that name.
    Interactable& item(const std::string& name) { return get<Interactable>(name); }
    PlacingObjectData& area(const std::string& name) { return get<PlacingObjectData>(name); }
    // Every live object, the kept ones included.
    std::vector<stage::SceneObject*> all();

    // ---- Drops without touches: what the item mover does with an item between pick-up
    // and drop. lift: unparented keeping its world values, its sprites on "Drag_Layer",
    // its world position kept as ItemMover::previousPosition. release: lifted, held at
    // `at` (world), then EndAction and InteractedWith.
    void lift(const std::string& name);
    void release(const std::string& name, stage::Vec3 at);

    // ---- Checks.
    // How many log lines are exactly `line` / begin with `prefix`.
    int logCount(const std::string& line) const;
    int logCountStartingWith(const std::string& prefix) const;
    // Every sound started in the run, in order.
    const std::vector<stage::SoundRecord>& sounds() const;
    // How many times `clip` (a content path) was started, from any source.
    int timesPlayed(const std::string& clip) const;
    // Whether `clip` (a content path) was started on the object at path `source`.
    bool played(const std::string& clip, const std::string& source = "SoundManager") const;

    // ---- Replays. Plays a replay file (a path under content/replays, or a .json path)
    // without its screenshot steps, frames of the replay's own dt or this room's; "" or the
    // error naming the step.
    std::string play(const std::string& replay);

private:
    bool install(std::unique_ptr<stage::Scene> scene);
};

// A made-up clip "sounds/<name>.wav" of `seconds` (the dummy audio plays it for its length).
std::shared_ptr<stage::AudioClip> soundClip(const std::string& name, double seconds = 0.3);

// The object's first sprite renderer (a test failure when it has none).
const stage::SpriteRenderer& sprite(const stage::SceneObject& o);

// The name of the object's parent, "" at the top of the hierarchy.
std::string parentName(const stage::SceneObject& o);

// World positions compared to a tenth of a millimetre of world units.
::testing::AssertionResult near(stage::Vec3 a, stage::Vec3 b);

} // namespace game_test

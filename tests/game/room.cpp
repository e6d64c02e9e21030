/*
 * Runs the game engine one frame at a time under a test's control. Making a room clears the game's
 * process-wide state and sets up the engine. A scene is then loaded or built in code, and injected
 * touches are taken up by the frame run right after each of them. Checks read the scene objects,
 * the log lines and the audio system's record of started sounds, the last two covering the whole
 * life of the room. World-point touches need a main camera, so a scene or buildCore comes first.
 */
#include "tests/game/room.h"

#include <fstream>
#include <sstream>

#include "app/engine_setup.h"
#include "app/replay.h"
#include "engine/audio/audio_source.h"
#include "engine/content/scene_loader.h"
#include "engine/physics/box_collider.h"
#include "engine/setup.h"
#include "game/core/GameStatics.h"

namespace game_test {

namespace {

// The square art every code-built sprite shows.
constexpr const char* kSquare = "game/interactables/square.svg";

std::string readFile(const std::string& file) {
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives empty
    // text here, not an error.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

Room::Room(float frameSeconds, stage::Vec2 screenPixels) : Room(frameSeconds, screenPixels, stage::EngineOptions{}) {}

Room::Room(float frameSeconds, stage::Vec2 screenPixels, stage::EngineOptions options) : dt(frameSeconds) {
    // The statics outlive a room, so they are cleared before the set-up; otherwise values left by
    // an earlier test would be there when this room's behaviours start.
    resetGameStatics();
    // `options` is this constructor's own copy. The fixtures go after the roots the caller gave,
    // and the screen size replaces the one in the options.
    options.extraContentRoots.push_back(PLAYHOUSE_TEST_FIXTURES);
    options.screenSize = screenPixels;
    std::string drawingError;
    if (!stage::setUpEngine(rt, options, error, &drawingError)) {
        ADD_FAILURE() << "engine set-up: " << error->text();
        return;
    }
    // A drawing fault fails the test but leaves the room usable, while a set-up fault above ends
    // the constructor early.
    if (!drawingError.empty()) ADD_FAILURE() << "no drawing: " << drawingError;
}

// ---------------------------------------------------------------- scenes

bool Room::install(std::unique_ptr<stage::Scene> scene) {
    // Null means the load failed and `error` already tells why; no frame is run then.
    if (!scene) return false;
    rt.scenes().install(std::move(scene));
    frames(1);
    return true;
}

bool Room::loadScene(const std::string& nameOrFile) {
    // Assigned on success too, which clears the fault of an earlier load.
    error = rt.scenes().loadNow(nameOrFile);
    if (error) return false;
    frames(1);
    return true;
}

bool Room::loadFixture(const std::string& relative) {
    return loadText(readFile(std::string(PLAYHOUSE_TEST_FIXTURES) + "/" + relative), relative);
}

bool Room::loadText(const std::string& text, const std::string& file) {
    error.reset();
    return install(stage::SceneLoader(rt).loadText(text, file, "Room", error));
}

// ---------------------------------------------------------------- building

stage::SceneObject* Room::object(std::string name, stage::Transform* parent) {
    return rt.scenes().createObject(std::move(name), parent);
}

std::shared_ptr<stage::Sprite> Room::box(float width, float height) {
    std::string err;
    std::shared_ptr<stage::Sprite> art = rt.assets.load<stage::Sprite>(kSquare, err);
    if (!art) {
        ADD_FAILURE() << err;
        art = std::make_shared<stage::Sprite>();
    }
    // The size is set on a copy, so the loaded art keeps its own. box(27, 10.8f) becomes 2700 x
    // 1080 pixels at 100 a unit, which is 27 x 10.8 world units.
    auto sized = std::make_shared<stage::Sprite>(*art);
    sized->pixelSize = {width * 100, height * 100};
    sized->pixelsPerUnit = 100;
    return sized;
}

void Room::buildCore(CoreParts parts) {
    cameraObject = object("Main Camera");
    if (parts.mainCamera) cameraObject->tag = "MainCamera";
    cameraObject->transform().setPosition({0, 0, -10});
    camera = cameraObject->addComponent<stage::Camera>();
    // Half the view's height: the view is 10.8 units high, as is the default background. At 1920 x
    // 1080 it is 19.2 wide, so a background of 27 leaves 3.9 units to pan on each side.
    camera->orthographicSize = 5.4f;
    if (parts.withBackground) {
        const Background& bg = parts.background;
        background = object("Background");
        background->transform().setPosition(stage::Vec3(bg.at));
        background->transform().setLocalScale({bg.scale, bg.scale, 1});
        background->addComponent<stage::SpriteRenderer>()->sprite = box(bg.width, bg.height);
    }
    built("Core", [&](stage::SceneObject& o) {
        dispatcher = o.addComponent<MainScript>();
        dispatcher->bgTransform = background;
        mover = o.addComponent<ItemMover>();
    });
    built("SoundManager", [&](stage::SceneObject& o) {
        sound = o.addComponent<SoundManager>();
        // Both sources sit on one object and have the same type, so the fields tell them apart;
        // only the second repeats.
        sound->effectSource = o.addComponent<stage::AudioSource>();
        sound->loopSource = o.addComponent<stage::AudioSource>();
        sound->loopSource->loop = true;
    });
    frames(1);
}

stage::SceneObject* Room::pickable(std::string name, stage::Vec2 at, int order, bool marker) {
    stage::SceneObject* o = object(std::move(name));
    o->transform().setPosition(stage::Vec3(at));
    auto* r = o->addComponent<stage::SpriteRenderer>();
    r->sprite = box(1, 1);
    r->sortingOrder = order;
    o->addComponent<stage::BoxCollider2D>();
    if (marker) o->addComponent<SortOrderScript>();
    return o;
}

// ---------------------------------------------------------------- time

void Room::frames(int n) {
    for (int i = 0; i < n; ++i) rt.frame(dt);
}

// Adding 0.5 before the cast rounds to the nearest frame: 0.6 s at 0.02 is 30 frames, even if the
// float quotient falls just below 30. Less than half a frame runs none.
void Room::seconds(float s) { frames(static_cast<int>(s / dt + 0.5f)); }

// ---------------------------------------------------------------- touches

stage::Vec2 Room::screen(stage::Vec3 world) {
    // Looked up on each call, so a world point follows the view after a pan or a scene change.
    stage::Camera* cam = stage::Camera::main(rt);
    if (!cam) {
        ADD_FAILURE() << "no main camera to touch through";
        return {};
    }
    return cam->worldToScreenPoint(world);
}

void Room::tap(stage::Vec3 world) {
    down(world);
    up(world);
    // The extra frame carries the wait past the delay despite rounding, so the next touch does not
    // meet a release still pending.
    seconds(ItemMover::kDropDelay + dt);
}

void Room::down(stage::Vec3 world) { downPixels(screen(world)); }
void Room::move(stage::Vec3 world) { movePixels(screen(world)); }
void Room::up(stage::Vec3 world) { upPixels(screen(world)); }

void Room::downPixels(stage::Vec2 pixels) {
    // One event per frame: a down and an up injected together would reach the game in the same
    // frame.
    input().injectTouchDown(pixels);
    frames(1);
}
void Room::movePixels(stage::Vec2 pixels) {
    input().injectTouchMove(pixels);
    frames(1);
}
void Room::upPixels(stage::Vec2 pixels) {
    input().injectTouchUp(pixels);
    frames(1);
}

// ---------------------------------------------------------------- finding

stage::SceneObject& Room::obj(const std::string& name) {
    stage::SceneObject* o = rt.scenes().find(name);
    if (!o) ADD_FAILURE() << "no object " << name;
    return *o;
}

stage::SceneObject* Room::named(const std::string& name) {
    // Use this rather than obj for things that may be switched off, such as the "Shower" a replay
    // test expects inactive. With duplicate names the first one collected wins.
    for (stage::SceneObject* o : all())
        if (o->name == name) return o;
    return nullptr;
}

std::vector<stage::SceneObject*> Room::all() {
    std::vector<stage::SceneObject*> out;
    rt.scenes().collectAll(out);
    // Destroyed objects are dropped from the list. The pointers are plain, so a test that runs
    // frames in between should hold stage::Ref instead.
    std::erase_if(out, [](stage::SceneObject* o) { return !o->alive(); });
    return out;
}

// ---------------------------------------------------------------- drops

void Room::lift(const std::string& name) {
    stage::SceneObject& o = obj(name);
    // Taken before release moves the item, or it would hold the drop point instead of the place
    // the item was lifted from.
    ItemMover::previousPosition = o.transform().position();
    o.transform().setParent(nullptr, true);
    for (auto* r : o.getComponentsInChildren<stage::SpriteRenderer>()) r->sortingLayerName = "Drag_Layer";
}

void Room::release(const std::string& name, stage::Vec3 at) {
    lift(name);
    obj(name).transform().setPosition(at);
    Interactable& it = item(name);
    // No frame runs in here, so effects that need time show only after the test calls frames or
    // seconds.
    it.EndAction();
    it.InteractedWith();
}

// ---------------------------------------------------------------- checks

int Room::logCount(const std::string& line) const {
    int n = 0;
    // Whole lines only: "2" does not count "car count2".
    for (const auto& l : rt.log.lines()) n += l == line;
    return n;
}

int Room::logCountStartingWith(const std::string& prefix) const {
    int n = 0;
    // rfind from position 0 can match only at the start of the line, so nothing further along is
    // searched.
    for (const auto& l : rt.log.lines()) n += l.rfind(prefix, 0) == 0;
    return n;
}

const std::vector<stage::SoundRecord>& Room::sounds() const { return rt.system<stage::Audio>()->sounds(); }

int Room::timesPlayed(const std::string& clip) const {
    // Counts from the start of the room, so a test of one tap compares the count before and after
    // it.
    int n = 0;
    for (const auto& s : sounds()) n += s.clip == clip;
    return n;
}

bool Room::played(const std::string& clip, const std::string& source) const {
    for (const auto& s : sounds())
        if (s.clip == clip && s.source == source) return true;
    return false;
}

// ---------------------------------------------------------------- replays

std::string Room::play(const std::string& replay) {
    // A bare name such as "garden.json" is looked for in the content's replays folder; anything
    // with a slash is used as the path it is.
    const std::string file = replay.find('/') == std::string::npos
                                 ? std::string(PLAYHOUSE_SOURCE_CONTENT_DIR) + "/replays/" + replay
                                 : replay;
    std::optional<stage::ContentError> err;
    auto loaded = playhouse::Replay::load(file, err);
    if (!loaded) return err->text();
    // A step with a "screenshot" key goes out whole, along with whatever else it holds.
    std::erase_if(loaded->steps, [](const nlohmann::json& s) { return s.contains("screenshot"); });
    // The replay's own frame time wins over the room's, but only for this run: later calls to
    // seconds still count in the room's dt.
    if (auto e = loaded->run(rt, playhouse::replayHooks(rt), loaded->dt.value_or(dt))) return e->text();
    return "";
}

// ---------------------------------------------------------------- free helpers

std::shared_ptr<stage::AudioClip> soundClip(const std::string& name, double seconds) {
    auto c = std::make_shared<stage::AudioClip>();
    c->path = "sounds/" + name + ".wav";
    c->name = name;
    c->length = seconds;
    c->sampleRate = 44100;
    // The cast drops any part of a frame: 0.5 s gives 22050. Only the clip's description is filled
    // in here, no samples.
    c->frames = static_cast<std::int64_t>(seconds * 44100);
    c->channels = 1;
    return c;
}

const stage::SpriteRenderer& sprite(const stage::SceneObject& o) {
    const auto* r = o.getComponent<stage::SpriteRenderer>();
    if (!r) ADD_FAILURE() << o.name << " has no sprite renderer";
    return *r;
}

std::string parentName(const stage::SceneObject& o) {
    const stage::Transform* p = o.transform().parent();
    return p ? p->object().name : "";
}

::testing::AssertionResult near(stage::Vec3 a, stage::Vec3 b) {
    // Straight-line distance with z included: 0.00005 off in both x and y is about 0.00007 and
    // passes, while 0.00008 in both is about 0.00011 and fails.
    if (stage::distance(a, b) <= 1e-4f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

} // namespace game_test

#include "app/monkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/device/install.h"
#include "engine/render/renderer.h"
#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_rect.h"
#include "app/process_sample.h"
#include "game/shell/ExitPopUp.h"

namespace playhouse {

namespace {

// Screen sizes a phone or tablet may take: the usual shapes, turned, split. They are scaled
// by the run's own screen height over 1080, so that a run started small stays small.
constexpr stage::Vec2 kScreens[] = {
    {1920, 1080}, {2400, 1080}, {1600, 1200}, {1280, 720}, {2048, 1536},
    {960, 540},   {800, 480},   {1200, 1080}, {1920, 540}, {1080, 1920},
};

// The monkey's own random source draws apart from the game's, so that a replay (which has
// no monkey) gives the game the same draws.
constexpr std::uint64_t kMonkeyStream = 0x6d6f6e6b6579ULL;

// Seconds a scene loaded for a sample plays before the sample: the room that went and the
// loading of the new one have let go of their memory by then.
constexpr double kSettleSeconds = 2.0;

} // namespace

Monkey::Monkey(stage::Runtime& rt, ReplayHooks hooks, MonkeyOptions options)
    : rt_(rt), hooks_(std::move(hooks)), options_(std::move(options)), random_(options_.seed ^ kMonkeyStream),
      invariants_(rt) {
    invariants_.setUnbuiltScenes(options_.unbuiltScenes);
    one_.file = options_.replayFile.empty() ? "monkey" : options_.replayFile;
    if (const auto* renderer = rt.system<stage::Renderer>(); renderer && renderer->screenSize().y > 0) {
        startScreen_ = renderer->screenSize();
        screenScale_ = startScreen_.y / 1080.f;
    }
    if (auto* device = rt.system<stage::DeviceServices>())
        networkOn_ = device->device.networkReachability() == stage::NetworkReachability::Any;
}

// ---------------------------------------------------------------- steps

bool Monkey::play(Json step) {
    if (result_.message.size()) return false;
    journal_.add(step);
    one_.steps.assign(1, std::move(step));
    ++stepIndex_;
    if (auto error = one_.run(rt_, hooks_, options_.dt)) {
        result_.ok = false;
        result_.message = "a step could not be played: " + error->message;
        return false;
    }
    return !rt_.quitRequested;
}

bool Monkey::frames(int n) { return n <= 0 || play({{"frames", n}}); }

bool Monkey::touch(const char* phase, stage::Vec2 px) {
    const std::string kind = phase;
    if (kind == "down" && !options_.confirmExit) {
        const auto no = noInsteadOfYes(px);
        answeringNo_ = no.has_value();
        if (no) {
            noAt_ = *no;
            ++exitsDeclined_;
        }
    }
    // The whole touch stays on the no, so that its release there clicks it.
    if (answeringNo_) px = noAt_;
    finger_ = {std::round(px.x), std::round(px.y)};
    const bool ok = play({{"touch", phase}, {"screen", {static_cast<int>(finger_.x), static_cast<int>(finger_.y)}}});
    fingerDown_ = kind != "up";
    if (!fingerDown_) {
        lastUpTime_ = rt_.clock.time;
        answeringNo_ = false;
    }
    return ok;
}

std::optional<stage::Vec2> Monkey::noInsteadOfYes(stage::Vec2 point) {
    auto* ui = rt_.system<stage::EventSystem>();
    if (!ui) return std::nullopt;
    // Laid out now, as the press's frame will lay it out: a prompt the last click opened is in it.
    ui->layout();
    const auto* yes = dynamic_cast<const stage::Button*>(ui->hitTest(point).selectable);
    if (!yes || !yes->isInteractable()) return std::nullopt;
    const stage::SceneObject* prompt = nullptr;
    for (const auto& binding : yes->onClick.bindings)
        if (binding.operation == "YesButton" && binding.target && binding.target->getComponent<ExitPopUp>())
            prompt = binding.target.get();
    if (!prompt) return std::nullopt;
    std::vector<stage::SceneObject*> all;
    rt_.scenes().collectAll(all);
    for (stage::SceneObject* object : all) {
        const auto* no = object->alive() ? object->getComponent<stage::Button>() : nullptr;
        const auto* rect = no ? object->getComponent<stage::UiRect>() : nullptr;
        if (!rect || !no->isInteractable()) continue;
        for (const auto& binding : no->onClick.bindings)
            if (binding.operation == "NoButton" && binding.target.get() == prompt) return rect->screenRect().center();
    }
    // A prompt without a no: the press goes to the corner, off the yes.
    return stage::Vec2{0, 0};
}

// ---------------------------------------------------------------- picks

stage::Vec2 Monkey::anyPoint() {
    const stage::Vec2 s = targets_.screen;
    return {random_.range(0.f, std::max(1.f, s.x - 1)), random_.range(0.f, std::max(1.f, s.y - 1))};
}

stage::Vec2 Monkey::pick(const std::vector<stage::Vec2>& from) {
    if (from.empty()) return anyPoint();
    return from[static_cast<std::size_t>(random_.range(0, static_cast<int>(from.size())))];
}

stage::Vec2 Monkey::jitter(stage::Vec2 p, float pixels) {
    const stage::Vec2 s = targets_.screen;
    p = p + stage::Vec2{random_.range(-pixels, pixels), random_.range(-pixels, pixels)};
    return {std::clamp(p.x, 0.f, std::max(0.f, s.x - 1)), std::clamp(p.y, 0.f, std::max(0.f, s.y - 1))};
}

stage::Vec2 Monkey::somewhereToGrab() {
    const int r = random_.range(0, 10);
    if (r < 6 && !targets_.items.empty()) return jitter(pick(targets_.items), 6);
    if (r < 8 && !targets_.taps.empty()) return jitter(pick(targets_.taps), 6);
    return anyPoint();
}

stage::Vec2 Monkey::somewhereToDrop() {
    const int r = random_.range(0, 10);
    if (r < 5 && !targets_.drops.empty()) return jitter(pick(targets_.drops), 10);
    if (r < 7 && !targets_.items.empty()) return jitter(pick(targets_.items), 10);
    return anyPoint();
}

// ---------------------------------------------------------------- gestures

bool Monkey::tap(stage::Vec2 at, int holdFrames) {
    return touch("down", at) && frames(holdFrames) && touch("up", at);
}

bool Monkey::drag(stage::Vec2 from, stage::Vec2 to, int moves, bool lift) {
    if (!touch("down", from)) return false;
    if (oneIn(4) && !frames(chance(1, 20))) return false;  // a hold before moving
    moves = std::max(1, moves);
    for (int k = 1; k <= moves; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(moves);
        stage::Vec2 p = from + (to - from) * t;
        if (oneIn(3)) p = jitter(p, 15);  // a shaky finger
        if (!touch("move", p)) return false;
        if (oneIn(12) && !frames(chance(1, 30))) return false;  // a pause on the way
    }
    return !lift || touch("up", to);
}

bool Monkey::doubleGrab() {
    // A release, then a new touch 0 or 1 frames later: within the item mover's 0.05 s drop
    // delay at 60 frames a second.
    const stage::Vec2 first = somewhereToGrab();
    if (!drag(first, somewhereToDrop(), chance(1, 12))) return false;
    if (oneIn(2) && !frames(1)) return false;
    const stage::Vec2 second = oneIn(2) ? first : somewhereToGrab();
    return drag(second, somewhereToDrop(), chance(1, 20));
}

bool Monkey::mash() {
    const int taps = chance(3, 10);
    for (int i = 0; i < taps; ++i) {
        const stage::Vec2 at = oneIn(2) ? somewhereToGrab() : anyPoint();
        if (!tap(at, chance(0, 2))) return false;
        if (oneIn(2) && !frames(chance(0, 3))) return false;
    }
    return true;
}

bool Monkey::focusLoss() {
    // Often while a finger is on something: the app goes away mid-drag.
    if (!hooks_.focus) return frames(1);
    if (oneIn(3)) {
        if (!play({{"focus", false}})) return false;
    } else {
        if (!drag(somewhereToGrab(), somewhereToDrop(), chance(1, 15), false)) return false;
        if (!play({{"focus", false}})) return false;
    }
    if (!frames(chance(1, 120))) return false;
    if (!play({{"focus", true}})) return false;
    if (fingerDown_) {
        // The finger that was down when the app went away comes up afterwards; the touch was
        // already ended by the focus loss, so this release must change nothing.
        if (!touch("up", finger_)) return false;
    }
    return true;
}

bool Monkey::resize() {
    if (!hooks_.resize) return frames(1);
    const stage::Vec2 shape = kScreens[random_.range(0, static_cast<int>(std::size(kScreens)))];
    const int width = std::max(160, static_cast<int>(std::lround(shape.x * screenScale_)));
    const int height = std::max(120, static_cast<int>(std::lround(shape.y * screenScale_)));
    return play({{"resize", {width, height}}});
}

bool Monkey::timeScale() {
    // A slow or stopped clock for a while, then the clock as the game had it.
    const float before = rt_.clock.timeScale;
    const float scales[] = {0.f, 0.25f, 0.5f, 2.f, 4.f};
    const float scale = scales[random_.range(0, static_cast<int>(std::size(scales)))];
    if (!play({{"timeScale", scale}})) return false;
    if (oneIn(2) && !drag(somewhereToGrab(), somewhereToDrop(), chance(2, 20))) return false;
    if (!frames(chance(1, 90))) return false;
    // A popup the drag opened or closed meanwhile set the clock itself (a pause stops it, its
    // close starts it again): the game's own setting stands.
    if (rt_.clock.timeScale != scale) return true;
    return play({{"timeScale", before}});
}

bool Monkey::idle() { return frames(oneIn(5) ? chance(60, 300) : chance(1, 30)); }

bool Monkey::jumpTo(const std::string& scene) {
    // A jump is a scene change no child can make: it may leave a pause popup (settings, the
    // rating prompt) open, whose stopped clock would then hold every room after it, where
    // nothing would ever close it. The popup's own way out starts the clock again; so does
    // the jump.
    if (rt_.clock.timeScale == 0 && !play({{"timeScale", 1}})) return false;
    if (!play({{"scene", scene}})) return false;
    // The load happens at the end of the step's frame; one more lets the new room start.
    return frames(1);
}

bool Monkey::gesture() {
    targets_ = readPlayTargets(rt_);
    ++gestures_;
    const int r = random_.range(0, 100);
    if (r < 30) return drag(somewhereToGrab(), somewhereToDrop(), chance(1, 40));
    if (r < 38) return drag(anyPoint(), anyPoint(), chance(2, 40));  // a pan, or nothing
    if (r < 52) return tap(somewhereToGrab(), chance(0, 3));
    if (r < 59) return tap(targets_.buttons.empty() ? anyPoint() : jitter(pick(targets_.buttons), 4), chance(0, 3));
    if (r < 63) {
        // A long press with a wiggle.
        const stage::Vec2 at = somewhereToGrab();
        return drag(at, jitter(at, 20), chance(1, 5), false) && frames(chance(30, 120)) && touch("up", finger_);
    }
    if (r < 68) return doubleGrab();
    if (r < 71) return mash();
    if (r < 74) return options_.backKey ? play({{"back", true}}) : idle();
    if (r < 76) {
        networkOn_ = !networkOn_;
        return play({{"network", networkOn_}});
    }
    if (r < 78) return timeScale();
    if (r < 80) return resize();
    if (r < 83) return focusLoss();
    return idle();
}

// ---------------------------------------------------------------- the run

bool Monkey::sample() {
    if (!samples_ || rt_.clock.unscaledTime < nextSampleSeconds_) return true;
    // Every sample is taken in the same state: the finger up, the run's own screen size, the
    // scene being played loaded afresh and settled, textures it does not draw and freed memory
    // handed back. Taken in the middle of play, samples differ by the scene, the screen size
    // and what the last room left behind far more than a leak adds in an hour; taken so, what
    // grows from one to the next is what play keeps.
    if (fingerDown_ && !touch("up", finger_)) return false;
    if (const auto* renderer = rt_.system<stage::Renderer>();
        hooks_.resize && renderer && startScreen_.x > 0 && renderer->screenSize() != startScreen_)
        if (!play({{"resize", {static_cast<int>(startScreen_.x), static_cast<int>(startScreen_.y)}}})) return false;
    if (!playing_.empty() && !jumpTo(playing_)) return false;
    const int settleFrames = static_cast<int>(std::lround(kSettleSeconds / options_.dt));
    if (!frames(settleFrames)) return false;
    // The renderer keeps a texture for seconds after its last draw: those of the room and the
    // screen size before are let go now rather than counted.
    if (auto* renderer = rt_.system<stage::Renderer>())
        renderer->textures().evictUnused(static_cast<std::uint64_t>(settleFrames));
#if defined(__GLIBC__)
    // Memory freed since is handed back first, so that resident memory counts what is live,
    // not the allocator's high-water mark of the heaviest room so far.
    malloc_trim(0);
#endif
    const ProcessSample s = ProcessSample::take(rt_, rt_.clock.unscaledTime / 60.0);
    std::fprintf(samples_, "%s\n", s.csvRow().c_str());
    std::fflush(samples_);
    while (nextSampleSeconds_ <= rt_.clock.unscaledTime) nextSampleSeconds_ += 60.0;
    return true;
}

bool Monkey::checkpoint(bool idleLongEnough) {
    if (auto broken = invariants_.check(idleLongEnough)) {
        result_.ok = false;
        result_.message = *broken;
        return false;
    }
    return sample();
}

bool Monkey::stayInScene(const std::string& scene) {
    if (rt_.scenes().activeSceneName() == scene) {
        awaySince_ = 0;
        return true;
    }
    if (awaySince_ == 0) awaySince_ = rt_.clock.frameCount;
    if (rt_.clock.frameCount - awaySince_ < options_.framesAwayAllowed) return true;
    awaySince_ = 0;
    if (fingerDown_ && !touch("up", finger_)) return false;
    return jumpTo(scene);
}

Monkey::Result Monkey::run() {
    std::string error;
    if (!options_.replayFile.empty() && !journal_.open(options_.replayFile, options_.dt, options_.replayCommand, error)) {
        result_.ok = false;
        result_.message = error;
        return result_;
    }
    if (!options_.samplesFile.empty()) {
        samples_ = std::fopen(options_.samplesFile.c_str(), "w");
        if (samples_) std::fprintf(samples_, "%s\n", ProcessSample::csvHeader().c_str());
    }
    bool going = true;
    for (std::size_t i = 0; going && i < options_.scenes.size(); ++i) {
        const std::string& scene = options_.scenes[i];
        playing_ = scene;
        if (rt_.scenes().activeSceneName() != scene) going = jumpTo(scene);
        const std::uint64_t frames = i == 0 && options_.firstSceneFrames > 0 ? options_.firstSceneFrames : options_.frames;
        const std::uint64_t end = rt_.clock.frameCount + frames;
        while (going && rt_.clock.frameCount < end) {
            going = gesture();
            if (rt_.scenes().installs() != installsSeen_) {
                installsSeen_ = rt_.scenes().installs();
                sceneSeenAt_ = rt_.clock.time;
            }
            const bool leftAlone = !fingerDown_ && rt_.clock.time - std::max(lastUpTime_, sceneSeenAt_) >= 1.0;
            if (going) going = checkpoint(leftAlone);
            if (going && random_.value() < options_.sceneJumpChance) {
                if (fingerDown_) going = touch("up", finger_);
                const auto& all = options_.jumpScenes;
                if (going && !all.empty()) going = jumpTo(all[static_cast<std::size_t>(random_.range(0, static_cast<int>(all.size())))]);
            }
            if (going) going = stayInScene(scene);
        }
        if (!going && result_.message.empty() && rt_.quitRequested) {
            result_.quit = true;
            result_.sceneIndex = i;
            result_.framesLeft = end > rt_.clock.frameCount ? end - rt_.clock.frameCount : 0;
        }
    }
    if (result_.ok && !result_.quit && fingerDown_) touch("up", finger_);
    if (result_.ok && !result_.quit) checkpoint(false);
    result_.scene = rt_.scenes().activeSceneName();
    result_.step = stepIndex_;
    result_.frame = rt_.clock.frameCount;
    journal_.close();
    if (samples_) std::fclose(samples_);
    samples_ = nullptr;
    return result_;
}

} // namespace playhouse

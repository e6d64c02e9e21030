// The targets that need a running engine: scene and prefab files, replays and animation clips.
#include <memory>
#include <string>
#include <vector>

#include "app/engine_setup.h"
#include "app/replay.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/content/json_text.h"
#include "engine/content/registry.h"
#include "engine/content/scene_loader.h"
#include "engine/content/state_dump.h"
#include "engine/input/input.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/setup.h"
#include "fuzz/support.h"
#include "fuzz/targets.h"
#include "game/core/GameStatics.h"

namespace playhouse::fuzz {

namespace fs = std::filesystem;

namespace {

constexpr float kFrameSeconds = 1.0f / 60;

// A headless, mute engine on the built-in content, drawing into a small offscreen picture so
// that frames stay cheap. `extraRoot` (when set) is searched after the content.
std::unique_ptr<stage::Runtime> engine(const fs::path& extraRoot = {}) {
    useHeadlessDrivers();
    resetGameStatics();
    auto rt = std::make_unique<stage::Runtime>();
    stage::EngineOptions options;
    options.screenSize = {320, 180};
    if (!extraRoot.empty()) options.extraContentRoots = {extraRoot};
    std::optional<stage::ContentError> error;
    check(stage::setUpEngine(*rt, options, error), "the engine sets up on the built-in content");
    return rt;
}

void frames(stage::Runtime& rt, int count) {
    for (int i = 0; i < count && !rt.quitRequested; ++i) rt.frame(kFrameSeconds);
}

// Every scene field of every component reads back what it writes: a dump of the value,
// loaded into the field again, dumps the same. References dump as object paths, which a
// scene file does not take: their load fails (and clears them), so this runs last.
void checkFieldsReadBack(stage::Runtime& rt) {
    std::vector<stage::SceneObject*> all;
    rt.scenes().collectAll(all);
    for (stage::SceneObject* object : all)
        for (const auto& component : object->components()) {
            const stage::TypeDesc* type = component->typeDesc();
            if (!component->alive() || !type) continue;
            for (const stage::FieldDesc& field : type->fields) {
                if (!field.sceneSettable) continue;
                const nlohmann::json saved = field.save(*component);
                stage::LoadContext context;
                context.runtime = &rt;
                context.assets = &rt.assets;
                if (!field.load(*component, saved, context).empty() || !context.deferred.empty()) continue;
                check(field.save(*component) == saved, "a scene field reads back the value it dumps");
            }
        }
}

// A dump of what runs must stay valid JSON, whatever the content made of it.
void checkDump(stage::Runtime& rt) {
    std::string why;
    check(stage::parseJsonText(stage::dumpState(rt).dump(), why).has_value(), "a state dump is valid JSON");
}

} // namespace

void sceneFile(std::string_view input) {
    // The same text is also a prefab file, found at "fuzz/prefab.json".
    const fs::path scratch = freshScratch("scene");
    fs::create_directories(scratch / "fuzz");
    writeFile(scratch / "fuzz" / "prefab.json", input);
    auto rt = engine(scratch);
    std::optional<stage::ContentError> error;
    std::unique_ptr<stage::Scene> scene = stage::SceneLoader(*rt).loadText(std::string(input), "fuzz.json", "Fuzz", error);
    check(!scene == error.has_value(), "a scene is built or refused with an error");
    if (scene) {
        rt->scenes().install(std::move(scene));
        frames(*rt, 3);
        // A finger across the middle of the screen picks up, drags and drops what lies there.
        if (auto* touches = rt->system<stage::Input>()) {
            touches->injectTouchDown({160, 90});
            frames(*rt, 1);
            touches->injectTouchMove({200, 120});
            frames(*rt, 1);
            touches->injectTouchUp({200, 120});
            frames(*rt, 4);
        }
        // Copies of every root: each field is copied, references remapped into the copy.
        std::vector<stage::Transform*> roots = rt->scenes().active().roots();
        for (stage::Transform* root : roots)
            if (root->object().alive()) rt->scenes().clone(root->object());
        frames(*rt, 1);
    } else {
        check(error->file == "fuzz.json", "a scene's fault names the file");
    }
    std::optional<stage::ContentError> prefabError;
    if (stage::SceneLoader(*rt).instantiatePrefab("fuzz/prefab.json", nullptr, prefabError)) frames(*rt, 1);
    checkDump(*rt);
    checkFieldsReadBack(*rt);
}

void replayFile(std::string_view input) {
    std::string why;
    std::optional<nlohmann::json> text = stage::parseJsonText(input, why);
    if (!text) return;
    std::optional<stage::ContentError> error;
    std::optional<Replay> replay = Replay::parse(*text, "fuzz.json", error);
    check(replay.has_value() != error.has_value(), "a replay is read or refused with an error");
    if (!replay) return;
    // A replay may run for hours; the fuzzer wants many short runs.
    const double dt = replay->dt.value_or(kFrameSeconds);
    double seconds = 0;
    for (const nlohmann::json& step : replay->steps) {
        if (step.contains("frames")) seconds += step["frames"].get<double>() * dt;
        if (step.contains("seconds")) seconds += step["seconds"].get<double>();
        if (step.contains("run")) seconds += step["run"].value("seconds", 0.0) + step["run"].value("frames", 0.0) * dt;
        if (step.contains("drag")) seconds += step["drag"].value("seconds", 0.5);
        seconds += dt;
    }
    if (seconds > 5) return;
    auto rt = engine();
    check(!rt->scenes().loadNow("4-Lounge"), "the lounge loads");
    ReplayHooks hooks = replayHooks(*rt);
    // Pictures and dumps are made but never written where the input says.
    hooks.screenshot = [](const std::string&) { return std::string(); };
    hooks.dump = [&rt](const std::string&) {
        checkDump(*rt);
        return std::string();
    };
    (void)replay->run(*rt, hooks, dt);
    checkDump(*rt);
}

void animationClip(std::string_view input) {
    std::string why;
    std::optional<nlohmann::json> text = stage::parseJsonText(input, why);
    if (!text) return;
    std::string error;
    std::shared_ptr<stage::AnimationClip> clip = stage::parseAnimationClip(*text, "anim/fuzz.json", error);
    check(!clip == !error.empty(), "a clip is read or refused with an error");
    if (!clip) return;
    float sample[4];
    for (const stage::AnimationCurve& curve : clip->curves)
        for (int i = 0; i <= 8; ++i) {
            const float t = clip->length * static_cast<float>(i) / 8;
            if (curve.stepped()) check(curve.stepAt(t) < curve.steps.size(), "a stepped curve has a key at every time");
            else curve.sample(t, sample);
        }
    // Played on an object that has what clips usually drive: sprites, sounds, particles, children.
    static std::unique_ptr<stage::Runtime> rt = engine();
    rt->log.clear();
    stage::SceneObject* kid = rt->scenes().createObject("Kid");
    kid->setActive(false);
    kid->addComponent<stage::SpriteRenderer>();
    kid->addComponent<stage::AudioSource>();
    kid->addComponent<stage::ParticleSystem>();
    stage::SceneObject* arm = rt->scenes().createObject("Arm", &kid->transform());
    arm->addComponent<stage::SpriteRenderer>();
    rt->scenes().createObject("Hand", &arm->transform());
    auto* animator = kid->addComponent<stage::Animator>();
    animator->clips = {clip};
    kid->setActive(true);
    animator->Play(clip->name);
    // Steps of a quarter of the clip pass every key and event, and the end or a loop.
    const float step = std::min(clip->length / 4, 1.0f);
    for (int i = 0; i < 6; ++i) rt->frame(step);
    rt->scenes().destroy(kid);
    rt->frame(kFrameSeconds);
}

} // namespace playhouse::fuzz

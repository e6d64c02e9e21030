/*
 * Switches a scene between day and night by fading sprites, driven by one endless sequence.
 * onStart begins Halt, which waits and calls EnableNightTime and EnableDayTime in turn. Both start
 * their fades through fadeAll and return without waiting for them, and both update the static
 * isDayTime that other code can read.
 */
#include "game/scenery/DayAndNightAnimation.h"

#include <algorithm>
#include <string>

#include "engine/content/describe.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/color_tweens.h"
#include "game/core/GameStatics.h"

void DayAndNightAnimation::onStart() {
    // The static outlives scenes: one left at night must not make this scene's day read as night.
    isDayTime = true;
    stage::startSequence(*this, Halt());
}

stage::Sequence DayAndNightAnimation::Halt() {
    // The loop gives control back at each co_await, so it does not block the game. With a
    // delayTime of 20, night starts at about 20 seconds, day at 40 and the next night at 60; the
    // length of the fades does not shift these times.
    for (;;) {
        co_await stage::waitSeconds(delayTime);
        EnableNightTime();
        co_await stage::waitSeconds(delayTime);
        EnableDayTime();
    }
}

void DayAndNightAnimation::fadeAll(const std::vector<stage::Ref<stage::SceneObject>>& objects, std::size_t count,
                                   float alpha) {
    // The count is capped at the list's size, so a fixed count such as 1 is valid even for an
    // empty list. Empty references and objects without a sprite renderer are skipped.
    for (std::size_t i = 0; i < std::min(count, objects.size()); ++i)
        if (stage::SceneObject* o = objects[i].get())
            if (auto* sprite = o->getComponent<stage::SpriteRenderer>()) stage::fadeTo(*sprite, alpha, fadeSpeed);
}

void DayAndNightAnimation::EnableNightTime() {
    stage::Log& log = runtime().log;
    fadeAll(dayBg, kDayBackgroundsRead, 0);
    log.write("2");
    // The night background is faded here and not through fadeAll because the stars wait for this
    // fade to complete. Without that background or its sprite renderer they are not started.
    if (stage::SceneObject* night = nightBg.empty() ? nullptr : nightBg[0].get()) {
        if (auto* sprite = night->getComponent<stage::SpriteRenderer>()) {
            // The callback gets its own copy of the reference, so it does not need this component
            // to exist when the fade ends.
            stage::Ref<stage::ParticleSystem> stars = starPS;
            stage::fadeTo(*sprite, 1, fadeSpeed).onComplete([stars] {
                if (auto* ps = stars.get()) ps->Play();
            });
        }
    }
    log.write("3");
    fadeAll(lampLights, lampLights.size(), 1);
    // The phase changes as soon as the fades start, so readers see night while the day backgrounds
    // are still fading out.
    isDayTime = false;
}

void DayAndNightAnimation::EnableDayTime() {
    stage::Log& log = runtime().log;
    log.write("4");
    // The stars stop at once, before the night background has begun to fade.
    if (auto* stars = starPS.get()) stars->Stop();
    fadeAll(nightBg, 1, 0);
    log.write("5");
    fadeAll(dayBg, kDayBackgroundsRead, 1);
    log.write("6");
    fadeAll(lampLights, lampLights.size(), 0);
    isDayTime = true;
}

template <class B> void DayAndNightAnimation::describe(B& b) {
    b.field("dayBg", &DayAndNightAnimation::dayBg);
    b.field("nightBg", &DayAndNightAnimation::nightBg);
    b.field("lampLights", &DayAndNightAnimation::lampLights);
    b.field("starPS", &DayAndNightAnimation::starPS);
    b.field("delayTime", &DayAndNightAnimation::delayTime);
    b.field("fadeSpeed", &DayAndNightAnimation::fadeSpeed);
    b.template stateProperty<bool>(
        "isDayTime", [](const DayAndNightAnimation&) { return DayAndNightAnimation::isDayTime; },
        [](DayAndNightAnimation&, const bool& v) { DayAndNightAnimation::isDayTime = v; });
    // A list with one entry is refused with a message ending in "got 1"; an empty optional accepts
    // the scene. The return type is spelled out because the two returns have different types.
    b.loadCheck([](const DayAndNightAnimation& cycle) -> std::optional<stage::LoadFault> {
        if (cycle.dayBg.size() >= kDayBackgroundsRead) return std::nullopt;
        return stage::LoadFault{"dayBg", "day and night fades entries 0 and 1, so it needs at least " +
                                             std::to_string(kDayBackgroundsRead) + " day backgrounds, got " +
                                             std::to_string(cycle.dayBg.size())};
    });
    b.op("EnableNightTime", &DayAndNightAnimation::EnableNightTime);
    b.op("EnableDayTime", &DayAndNightAnimation::EnableDayTime);
}

STAGE_REGISTER(DayAndNightAnimation)
PLAYHOUSE_STATICS(DayAndNightAnimation, DayAndNightAnimation::isDayTime)

#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/time/sequence.h"

namespace stage {
class ParticleSystem;
class SceneObject;
} // namespace stage

// Day and night for ever: after delayTime seconds of day the scene fades to night, after
// delayTime more back to day, and so on (a cycle lasts 2 × delayTime). At night the day
// backgrounds fade out, the night background and the lamp lights fade in, and the stars
// play once the night has come; the day undoes it. Fades change only the sprites' alpha, over
// fadeSpeed seconds with the default easing. Each listed object carries a sprite renderer.
class DayAndNightAnimation : public stage::Behaviour {
public:
    // Day backgrounds; entries 0 and 1 are faded, so a scene must list at least two.
    std::vector<stage::Ref<stage::SceneObject>> dayBg;
    // Night backgrounds; entry 0 is faded.
    std::vector<stage::Ref<stage::SceneObject>> nightBg;
    // Lamp-light sprites, shown at night.
    std::vector<stage::Ref<stage::SceneObject>> lampLights;
    // Stars, playing at night.
    stage::Ref<stage::ParticleSystem> starPS;
    // Seconds of game time between two switches.
    float delayTime = 0;
    // Seconds each fade lasts.
    float fadeSpeed = 0;
    // The phase now, for other readers: true by day. A scene starts by day.
    static inline bool isDayTime = true;

    // Entries of dayBg a scene must list; a scene with fewer is refused at load.
    static constexpr std::size_t kDayBackgroundsRead = 2;

    // The cycle: wait delayTime, night, wait delayTime, day, again.
    stage::Sequence Halt();
    // Fades to night (logs "2" and "3") / to day (logs "4", "5" and "6").
    void EnableNightTime();
    void EnableDayTime();

    void onStart() override;

    template <class B> static void describe(B& b);

private:
    void fadeAll(const std::vector<stage::Ref<stage::SceneObject>>& objects, std::size_t count, float alpha);
};

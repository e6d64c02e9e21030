#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/math.h"

namespace stage {
class AudioSource;
class ParticleSystem;
class SceneObject;
} // namespace stage

// The car wash's shower (on the shower, a draggable item) and the wash's car changes. Any
// new collision starts the spray and the water sound; while the carried shower touches a
// car's "shine" every physics step adds kRinse to the shine's alpha (about a thousand steps
// from transparent). When the car shines the shower hides and parks, the clean car drives
// off, and the next car drives in over kDriveSeconds with turning wheels and its engine
// sound; on its arrival the sponge is handed back. The third clean car ends the wash: the
// way on (next_btn) shows and an interstitial is requested.
//
// The car count lives in the scene's GameManager (car_count, 1 at the start) and goes up by
// 2 per arrival, so it reads 1, 3, 5 while the first, second and third car are washed.
class shower_car : public stage::Behaviour {
public:
    // The water spray.
    stage::Ref<stage::ParticleSystem> shower_Particlel;
    // The car in the wash, and the one that comes next.
    stage::Ref<stage::SceneObject> car;
    stage::Ref<stage::SceneObject> car2;
    // The cars that follow; the wash reads entries 0 to 3, so a scene must list at least four.
    std::vector<stage::Ref<stage::SceneObject>> cars;
    // The sponge tool, handed back when the next car has arrived.
    stage::Ref<stage::SceneObject> sponge;
    // Shown after the last car.
    stage::Ref<stage::SceneObject> next_btn;
    // Engine sound while the next car drives in; water sound while spraying.
    stage::Ref<stage::AudioSource> car_Sound;
    stage::Ref<stage::AudioSource> shower_sound;

    // Alpha each physics step of contact adds to the shine.
    static constexpr float kRinse = 0.001f;
    // Seconds of a car's drive (off or in) and of the hidden shower's way back to its place.
    static constexpr float kDriveSeconds = 6.f;
    static constexpr float kParkSeconds = 1.f;
    // World positions: where the hidden shower waits, where a clean car drives to, and the
    // wash where the next car stops.
    static constexpr stage::Vec3 kShowerPlace{5.16f, -3.39f, 0};
    static constexpr stage::Vec3 kDriveOffPlace{-23.63f, -3.31f, 0};
    static constexpr stage::Vec3 kWashPlace{-1.27f, -3.22f, 0};
    // Entries of `cars` a scene must list; a scene with fewer is refused at load.
    static constexpr std::size_t kCarsRead = 4;

    // Starts the spray and the water sound.
    void onCollisionBegin(const stage::Contact& contact) override;
    // Rinses the shine the carried shower touches.
    void onCollisionStay(const stage::Contact& contact) override;
    // Stops the spray and the water sound.
    void onCollisionEnd(const stage::Contact& contact) override;
    // A scene left while a car drives in does not leave the next scene's wheels turning.
    void onDestroy() override;

    template <class B> static void describe(B& b);

private:
    void startSpray();
    void stopSpray();
    void carClean();
    void nextCarArrived();

    // This wash set GameManager::wheel_rotate for a car that has not arrived yet.
    bool drivingIn_ = false;
};

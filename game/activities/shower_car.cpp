/*
 * Rinses the shine on a car by contact with the shower, then moves the line of cars along. Each
 * qualifying contact in onCollisionStay raises the shine's alpha until carClean sends the car off
 * and drives the next one in. The end of that drive calls nextCarArrived, which hands out the
 * sponge and shifts car and car2 along. Progress is kept in the GameManager's car_count, and
 * wheel_rotate is shared with the wheels, which turn while a car drives in.
 */
#include "game/activities/shower_car.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/content/describe.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/transform_tweens.h"
#include "game/activities/CarWashParts.h"
#include "game/ads/AdsNetwork.h"
#include "game/core/GameManager.h"

// Any contact starts the spray; the tests for the tag and for being carried apply just to the
// rinsing in onCollisionStay.
void shower_car::onCollisionBegin(const stage::Contact&) { startSpray(); }

void shower_car::onCollisionStay(const stage::Contact& contact) {
    stage::SceneObject& shine = contact.collider->object();
    if (!shine.compareTag("shine") || !car_wash::carried(object())) return;
    stage::SpriteRenderer* look = shine.getComponent<stage::SpriteRenderer>();
    if (!look) return;

    if (auto* animator = object().getComponent<stage::Animator>()) animator->setEnabled(false);
    runtime().log.write("in shower ");
    startSpray();
    // The alpha grows by kRinse with each contact report, and the car counts as clean once it
    // reaches 1.
    if (car_wash::setWhiteAlpha(*look, look->color.a + kRinse) >= 1) carClean();
}

void shower_car::onCollisionEnd(const stage::Contact&) { stopSpray(); }

void shower_car::onDestroy() {
    // The flag is shared and outlives this object. If the shower goes away in the middle of a
    // drive, the arrival that would clear it does nothing, so it is cleared here.
    if (drivingIn_) GameManager::wheel_rotate = false;
}

void shower_car::startSpray() {
    if (auto* spray = shower_Particlel.get()) spray->Play();
    // onCollisionStay calls this again and again, so a sound already playing is left alone instead
    // of starting over.
    if (auto* sound = shower_sound.get(); sound && !sound->isPlaying()) sound->Play();
}

void shower_car::stopSpray() {
    if (auto* spray = shower_Particlel.get()) spray->Stop();
    if (auto* sound = shower_sound.get()) sound->Stop();
}

void shower_car::carClean() {
    car_wash::takeBack(object());
    stopSpray();
    stage::moveTo(object(), kShowerPlace, kParkSeconds);

    if (stage::SceneObject* clean = car.get()) stage::moveTo(*clean, kDriveOffPlace, kDriveSeconds);
    GameManager* record = GameManager::instance.get();
    // The count reads 1, 3 and 5 while the first, second and third car are washed.
    const int count = record ? record->car_count : 1;
    // Counts 1 and 3 bring in another car; 5 ends the wash with the button and the ad. Without a
    // GameManager the count is taken as 1, so the wash goes on.
    if (count > 4) {
        if (stage::SceneObject* button = next_btn.get()) button->setActive(true);
        if (AdsNetwork* ads = AdsNetwork::instance.get()) ads->ShowInterstitial();
        return;
    }
    GameManager::wheel_rotate = true;
    drivingIn_ = true;
    if (auto* engine = car_Sound.get()) engine->Play();
    stage::SceneObject* next = car2.get();
    if (!next) return;
    // The callback holds a handle and not the bare pointer, because the drive may end after this
    // object is gone; it then finds null and does nothing.
    stage::Ref<shower_car> self(this);
    stage::moveTo(*next, kWashPlace, kDriveSeconds).onComplete([self] {
        if (shower_car* me = self.get()) me->nextCarArrived();
    });
}

void shower_car::nextCarArrived() {
    if (auto* engine = car_Sound.get()) engine->Stop();
    GameManager::wheel_rotate = false;
    drivingIn_ = false;
    if (stage::SceneObject* tool = sponge.get()) car_wash::handOut(*tool);

    GameManager* record = GameManager::instance.get();
    if (!record) return;
    // The count rises by two for each car, with the log line in between: from 1 it logs 2 and ends
    // at 3.
    ++record->car_count;
    runtime().log.write("car count" + std::to_string(record->car_count));
    ++record->car_count;

    // car2 has just arrived and becomes the car to wash. It must be copied before it is replaced
    // below, or carClean would drive off the wrong car.
    car = car2;
    // The index is capped at 3, so counts 3 and 5 both pick cars[3]. A list too short for the
    // index gives an empty handle.
    const int index = record->car_count < 3 ? record->car_count : 3;
    car2 = index < static_cast<int>(cars.size()) ? cars[index] : stage::Ref<stage::SceneObject>();
}

template <class B> void shower_car::describe(B& b) {
    b.field("shower_Particlel", &shower_car::shower_Particlel);
    b.field("car", &shower_car::car);
    b.field("car2", &shower_car::car2);
    b.field("cars", &shower_car::cars);
    b.field("sponge", &shower_car::sponge);
    b.field("next_btn", &shower_car::next_btn);
    b.field("car_Sound", &shower_car::car_Sound);
    b.field("shower_sound", &shower_car::shower_sound);
    b.state("drivingIn_", &shower_car::drivingIn_);
    // Reports a list with too few cars at load time, before nextCarArrived would come to index it.
    b.loadCheck([](const shower_car& wash) -> std::optional<stage::LoadFault> {
        if (wash.cars.size() >= kCarsRead) return std::nullopt;
        return stage::LoadFault{"cars", "the wash reads entries 0 to 3, so it needs at least " + std::to_string(kCarsRead) +
                                            " cars, got " + std::to_string(wash.cars.size())};
    });
}

STAGE_REGISTER(shower_car)

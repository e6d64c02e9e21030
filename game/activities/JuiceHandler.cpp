/*
 * Runs a timed pour from a juice box into the glass on the placing area. StartActivity checks the
 * glass, locks the boxes and the glass, and schedules StartPouring, which starts the PourJuice
 * sequence; both ways out of that sequence go through finishPouring, which undoes the locks.
 * pouring_ spans the whole time and keeps a second tap from starting another pour. The glass and
 * its liquid are held as references that are tested at each step, because either may disappear
 * during the pour.
 */
#include "game/activities/JuiceHandler.h"

#include "engine/audio/audio_clip.h"
#include "engine/content/describe.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/time/delayed_calls.h"
#include "game/core/SoundManager.h"
#include "game/core/TapActivities.h"
#include "game/interactables/Interactable.h"
#include "game/interactables/IsGlassCheck.h"
#include "game/scenery/CameraController.h"
#include "game/shell/EnableDisableItems.h"

// The camera lock is set before any check, so a tap that pours nothing still needs StopActivity.
// All checks on the glass come before the first change, so an early return leaves nothing to give
// back.
void JuiceHandler::StartActivity() {
    CameraController::stop = true;
    runtime().log.write("Inside the Juice Boxes");
    if (pouring_) return;
    stage::SceneObject* place = placingObjectOfGlass.get();
    stage::Transform* holder = place ? place->transform().child(0) : nullptr;
    // No glass, or more than one thing where the glass stands: nothing to pour into.
    if (!holder || holder->childCount() != 1) return;
    stage::SceneObject& glass = holder->child(0)->object();
    auto* check = glass.getComponent<IsGlassCheck>();
    if (!check || check->isCheckGlass) return;
    // A negative index is caught before the cast, which would otherwise turn it into a huge
    // unsigned child number.
    stage::Transform* liquidChild = index >= 0 ? glass.transform().child(static_cast<std::size_t>(index)) : nullptr;
    if (!liquidChild || !liquidChild->object().getComponent<stage::SpriteRenderer>()) {
        runtime().log.write("JuiceHandler: the glass " + stage::quoteForLog(glass.transform().path()) +
                            " has no liquid sprite at child " + std::to_string(index) + ", nothing is poured");
        return;
    }

    setJuiceColliders(false);
    playParticles(true);
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayLoop(waterSound);
    if (auto* item = glass.getComponent<Interactable>()) EnableDisableItems::setDraggable(*item, false);
    liquid = &liquidChild->object();
    glass_ = &glass;
    // Set before the delayed call, so taps during the 0.5 s wait are refused as well.
    pouring_ = true;
    stage::invoke(*this, "StartPouring", 0.5f);
}

void JuiceHandler::StopActivity() { CameraController::stop = false; }

void JuiceHandler::StartPouring() { stage::startSequence(*this, PourJuice()); }

stage::Sequence JuiceHandler::PourJuice() {
    for (;;) {
        // Waiting comes first, so the first growth shows about 0.6 s after the tap. A liquid drawn
        // 0.18 high needs ten steps, about one second, to reach 0.28.
        co_await stage::waitSeconds(kStepTime);
        stage::SceneObject* drink = liquid.get();
        auto* look = drink ? drink->getComponent<stage::SpriteRenderer>() : nullptr;
        // The glass went away meanwhile: stop pouring and give everything back.
        if (!look || !glass_) {
            finishPouring(false);
            co_return;
        }
        // The height is read back from the sprite each time, so a pour continues from whatever
        // level the liquid has and no separate counter is kept.
        const stage::Vec2 drawn = look->drawnSize();
        const float height = drawn.y + kStep;
        // The drawn size follows `size` only in the sliced mode.
        look->drawMode = stage::SpriteDrawMode::Sliced;
        look->size = {drawn.x, height};
        // Float steps of 0.01 may fall a hair short of the full height on the last one.
        if (height >= kFullHeight - 1e-4f) {
            // Sets the exact full height, whichever side of it the last step landed on: 0.27995
            // passes the test above and becomes 0.28, and a liquid already taller than 0.28 is
            // brought down to it.
            look->size = {drawn.x, kFullHeight};
            finishPouring(true);
            co_return;
        }
    }
}

// Only a completed pour marks the glass as full, which makes StartActivity refuse it from then on.
// The boxes and pouring_ are restored outside the glass check, so they come back even when the
// glass is gone.
void JuiceHandler::finishPouring(bool filled) {
    playParticles(false);
    if (SoundManager* sound = SoundManager::instance.get()) sound->StopLoop();
    if (stage::SceneObject* glass = glass_.get()) {
        if (filled)
            if (auto* check = glass->getComponent<IsGlassCheck>()) check->isCheckGlass = true;
        if (auto* item = glass->getComponent<Interactable>()) EnableDisableItems::setDraggable(*item, true);
    }
    setJuiceColliders(true);
    pouring_ = false;
}

void JuiceHandler::setJuiceColliders(bool on) {
    for (const auto& box : juices)
        if (stage::SceneObject* o = box.get())
            if (auto* c = o->getComponent<stage::Collider2D>()) EnableDisableItems::setTapCollider(*c, on);
}

// The particle system is expected on this box's first child; without one the pour goes on with no
// particles.
void JuiceHandler::playParticles(bool on) {
    stage::Transform* spout = transform().child(0);
    auto* ps = spout ? spout->object().getComponent<stage::ParticleSystem>() : nullptr;
    if (!ps) return;
    if (on)
        ps->Play();
    else
        ps->Stop();
}

template <class B> void JuiceHandler::describe(B& b) {
    b.field("juices", &JuiceHandler::juices);
    b.field("placingObjectOfGlass", &JuiceHandler::placingObjectOfGlass);
    b.field("index", &JuiceHandler::index);
    b.field("waterSound", &JuiceHandler::waterSound);
    b.state("liquid", &JuiceHandler::liquid);
    b.state("glass_", &JuiceHandler::glass_);
    b.state("pouring_", &JuiceHandler::pouring_);
    b.op("StartActivity", &JuiceHandler::StartActivity);
    b.op("StopActivity", &JuiceHandler::StopActivity);
    b.op("StartPouring", &JuiceHandler::StartPouring);
}

STAGE_REGISTER(JuiceHandler)
PLAYHOUSE_TAP_ACTIVITY(JuiceHandler)

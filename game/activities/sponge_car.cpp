/*
 * Turns each new contact into at most one scrub: the contact is checked first, then the effects
 * start, then the dirt fades. The scrub that takes the alpha to zero runs dirtGone, which swaps
 * the sponge for the shower. Both the end of a contact and the end of the dirt go through
 * stopScrubbing, so foam and sound stop together.
 */
#include "game/activities/sponge_car.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/content/describe.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_object.h"
#include "game/activities/CarWashParts.h"

void sponge_car::onCollisionBegin(const stage::Contact& contact) {
    stage::SceneObject& dirt = contact.collider->object();
    if (dirt.name != "dirt" || !car_wash::carried(object())) return;
    stage::SpriteRenderer* look = dirt.getComponent<stage::SpriteRenderer>();
    if (!look) return;

    if (auto* animator = object().getComponent<stage::Animator>()) animator->setEnabled(false);
    if (auto* foam = soap_particles.get()) foam->Play();
    // A sound still running is left alone, so quick repeated touches do not restart it.
    if (auto* sound = sponge_sound.get(); sound && !sound->isPlaying()) sound->Play();

    // From alpha 1, twelve scrubs leave about 0.04 and the thirteenth brings it to zero or below.
    if (car_wash::setWhiteAlpha(*look, look->color.a - kScrub) <= 0) dirtGone(dirt);
}

void sponge_car::dirtGone(stage::SceneObject& dirt) {
    car_wash::takeBack(object());
    // Nothing scrubs a clean car again.
    if (auto* collider = dirt.getComponent<stage::Collider2D>()) collider->setEnabled(false);
    if (auto* foam = soap_particles.get()) foam->Stop();
    stopScrubbing();
    if (stage::SceneObject* tool = shower.get()) car_wash::handOut(*tool);
}

void sponge_car::onCollisionEnd(const stage::Contact&) { stopScrubbing(); }

void sponge_car::stopScrubbing() {
    if (auto* foam = soap_particles.get()) foam->Stop();
    if (auto* sound = sponge_sound.get()) sound->Stop();
}

template <class B> void sponge_car::describe(B& b) {
    b.field("soap_particles", &sponge_car::soap_particles);
    b.field("shower", &sponge_car::shower);
    b.field("sponge_sound", &sponge_car::sponge_sound);
}

STAGE_REGISTER(sponge_car)

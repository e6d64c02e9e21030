/*
 * Makes an object a place to put items: it supplies their sorting order and layer, hands out its
 * points, raises the placed event and can restack the items beneath it. Unless isManualMode is
 * set, order and layer are taken from objectForReference_SP on request and kept in the fields.
 * onEnable can refill the points from the children, and onStart prepares the trigger collider and,
 * for a loop type, the looping audio source.
 */
#include "game/interactables/PlacingObjectData.h"

#include "engine/anim/animation_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/content/describe.h"
#include "engine/physics/collider.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_object.h"
#include "game/interactables/Interactable.h"

int PlacingObjectData::getSortingOrderToPlace() {
    // The reference is read again on each call, so a change to its order is picked up: at 5 it
    // gives 6. In manual mode, or without a reference, the stored value stands.
    if (!isManualMode && objectForReference_SP) sortingOrderOfPlacingObject = objectForReference_SP->sortingOrder + 1;
    return sortingOrderOfPlacingObject;
}

std::string PlacingObjectData::getSortingLayerNameToPlace() {
    if (!isManualMode && objectForReference_SP) sortingLayerNameOfPlacingObject = objectForReference_SP->sortingLayerName;
    return sortingLayerNameOfPlacingObject;
}

void PlacingObjectData::PlayObjectPlacedEvent(stage::Transform* pointObject) { OnObjectPlaced.raise(pointObject); }

void PlacingObjectData::StopLoopSound() {
    if (stage::AudioSource* s = myAudioSource.get()) {
        s->Stop();
        s->clip.reset();
    }
}

stage::Transform* PlacingObjectData::pointAt(int i) const {
    // The negative test must come before the cast, which would turn -1 into a huge index. Callers
    // get null both for a bad index and for an empty point.
    if (i < 0 || i >= static_cast<int>(arrayOfPoints.size())) return nullptr;
    stage::SceneObject* p = arrayOfPoints[static_cast<std::size_t>(i)].get();
    return p ? &p->transform() : nullptr;
}

void PlacingObjectData::SortItemsAccordingToPlacingObject() {
    // A working list per call: areas hold a handful of items and this runs once per drop.
    std::vector<Interactable*> items;
    object().forEachComponentInChildren<Interactable>(
        stage::Include::ActiveOnly, [&](Interactable& it) { items.push_back(&it); });
    const std::size_t n = items.size();
    // Puts the highest y first by exchanging: 1, 3, 2 becomes 3, 1, 2 and then 3, 2, 1. Items of
    // equal height may change places when a higher one is swapped past them.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (items[i]->transform().position().y < items[j]->transform().position().y) std::swap(items[i], items[j]);

    int base = getSortingOrderToPlace();
    for (std::size_t e = 1; e < n; ++e) {
        int k = 0;
        // Renderers are numbered in the order they are visited, whatever orders they had. With
        // base 6, an item with two renderers gets 7 and 8, base becomes 8 and the next item starts
        // at 9.
        items[e]->object().forEachComponentInChildren<stage::SpriteRenderer>(
            stage::Include::ActiveOnly, [&](stage::SpriteRenderer& r) { r.sortingOrder = base + k + 1; ++k; });
        base += k;
    }
}

void PlacingObjectData::onEnable() {
    if (isAutoGet) {
        // Cleared first so that enabling again does not list the children twice; points set by
        // hand are replaced too.
        arrayOfPoints.clear();
        for (stage::Transform* ch : transform().children()) arrayOfPoints.emplace_back(&ch->object());
    }
    if (!isManualMode && objectForReference_SP) sortingOrderOfPlacingObject = objectForReference_SP->sortingOrder + 1;
}

void PlacingObjectData::onStart() {
    if (stage::Collider2D* c = object().getComponent<stage::Collider2D>()) {
        c->setTrigger(true);
        myCollider2D = c;
    }
    if (isLoopType) {
        object().addComponent<stage::AudioSource>();
        if (stage::AudioSource* s = object().getComponent<stage::AudioSource>()) {
            s->playOnAwake = false;
            s->loop = true;
            // Copied once at start, so a later change to ClipVolume does not alter the source by
            // itself.
            s->volume = ClipVolume;
            myAudioSource = s;
        }
    }
}

template <class B> void PlacingObjectData::describe(B& b) {
    b.field("isTouchedObjectReset", &PlacingObjectData::isTouchedObjectReset);
    b.field("sortObjectAccordingToPlace", &PlacingObjectData::sortObjectAccordingToPlace);
    b.field("isToUseWorldSpace", &PlacingObjectData::isToUseWorldSpace);
    b.field("isManualMode", &PlacingObjectData::isManualMode);
    b.field("objectForReference_SP", &PlacingObjectData::objectForReference_SP);
    b.field("sortingOrderOfPlacingObject", &PlacingObjectData::sortingOrderOfPlacingObject);
    b.field("character", &PlacingObjectData::character);
    b.field("sortingLayerNameOfPlacingObject", &PlacingObjectData::sortingLayerNameOfPlacingObject);
    b.field("isAutoGet", &PlacingObjectData::isAutoGet);
    b.field("arrayOfPoints", &PlacingObjectData::arrayOfPoints);
    b.field("clipToPlay", &PlacingObjectData::clipToPlay);
    b.field("arrayOfObjectPlacedSounds", &PlacingObjectData::arrayOfObjectPlacedSounds);
    b.field("isLoopType", &PlacingObjectData::isLoopType);
    b.field("ClipVolume", &PlacingObjectData::ClipVolume);
    b.field("myAudioSource", &PlacingObjectData::myAudioSource);
    b.state("myCollider2D", &PlacingObjectData::myCollider2D);
    b.op("StopLoopSound", &PlacingObjectData::StopLoopSound);
    b.op("SortItemsAccordingToPlacingObject", &PlacingObjectData::SortItemsAccordingToPlacingObject);
}

STAGE_REGISTER(PlacingObjectData)

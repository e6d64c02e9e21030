/*
 * Runs what happens when an item arrives on the mouth's placing area. While enabled it holds a
 * subscription to that area, and each placed event goes to OnObjectPlaced, which sorts the item
 * into food, empty container or filled container. Food and filled containers meet again in
 * swallow, whose completion callback closes the mouth and resets the item. An empty container
 * never reaches swallow.
 */
#include "game/characters/EatingHandler.h"

#include <algorithm>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/physics/collider.h"
#include "engine/content/describe.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/interactables/DropQueries.h"
#include "game/interactables/Interactable.h"
#include "game/interactables/IsGlassCheck.h"
#include "game/interactables/PlacingObjectData.h"

namespace {
bool groundBelow(const stage::Vec3& point, stage::Runtime& rt) {
    std::vector<stage::Collider2D*> hits;
    collidersBelow(rt, point.xy(), hits);
    // Ground counts wherever it stands among the hits, so other colliders between the point and
    // the ground do not matter.
    return std::any_of(hits.begin(), hits.end(), [](const stage::Collider2D* hit) { return hit->object().compareTag("Ground"); });
}
} // namespace

void EatingHandler::onEnable() {
    PlacingObjectData* area = object().getComponent<PlacingObjectData>();
    if (!area) {
        const std::string line = "EatingHandler: " + stage::quoteForLog(object().name) + " has no PlacingObjectData to listen to";
        runtime().log.writeOnce(line);
        return;
    }
    // The handler captures this, so the subscription must not outlast the enabled time; onDisable
    // releases it and the next onEnable subscribes afresh.
    placed_ = area->subscribeOnObjectPlaced([this](stage::Transform* point) { OnObjectPlaced(point); });
}

void EatingHandler::onDisable() { placed_.reset(); }

void EatingHandler::showEating(bool eating) {
    if (stage::SceneObject* open = mouthEating.get()) open->setActive(eating);
    if (stage::SceneObject* closed = mouthNotEating.get()) closed->setActive(!eating);
}

void EatingHandler::OnObjectPlaced(stage::Transform* parentX) {
    // Only the first child is looked at, and one without an Interactable is ignored before the
    // mouth changes.
    stage::Transform* placed = parentX ? parentX->child(0) : nullptr;
    if (!placed) return;
    Interactable* item = placed->object().getComponent<Interactable>();
    if (!item) return;
    showEating(true);

    stage::SceneObject& o = placed->object();
    if (!o.compareTag("liquid")) {
        if (SoundManager* sound = SoundManager::instance.get()) sound->PlayEffect(eatingSound);
        swallow(*item, true);
        return;
    }
    IsGlassCheck* glass = o.getComponent<IsGlassCheck>();
    // A "liquid" item without an IsGlassCheck is treated like an empty one.
    if (!glass || !glass->isCheckGlass) {
        // Nothing in it: it is refused and drops to the ground. A mouth with no ground under
        // it (a character in the bar hangs below the floor) sends it home instead, where it
        // would otherwise hang in the air for good.
        placed->setParent(nullptr, true);
        // The test uses the position after the container has been detached from the mouth, which
        // is where it would start to fall.
        if (groundBelow(placed->position(), runtime())) item->DetectNearestGround(false);
        else item->ResetMe();
        return;
    }
    // Names are compared exactly, including the space at the end of "Cone ". Each named container
    // has its own way of looking empty, and clearing isCheckGlass makes the next visit take the
    // refusal branch above unless the flag has been set again.
    if (o.name == "Cup") {
        // The drain runs alongside the shrink that swallow starts below; neither waits for the
        // other.
        if (stage::Transform* content = placed->child(0)) stage::scaleYTo(content->object(), 0, kDrainSeconds);
        glass->isCheckGlass = false;
    } else if (o.name == "Cone ") {
        for (stage::Transform* child : placed->children())
            if (child->object().name != "ice cream (1)")
                if (auto* r = child->object().getComponent<stage::SpriteRenderer>()) r->size = {0.8f, 0};
        glass->isCheckGlass = false;
    } else if (o.name == "glass") {
        for (stage::Transform* child : placed->children())
            if (child->object().name != "Front")
                if (auto* r = child->object().getComponent<stage::SpriteRenderer>()) r->size = {r->drawnSize().x, 0};
        glass->isCheckGlass = false;
    }
    swallow(*item, false);
}

void EatingHandler::swallow(Interactable& item, bool eaten) {
    // Either object may be gone when the shrink ends, so both are held as Refs and checked
    // separately: the mouth still closes without the item, and the item is still reset without the
    // mouth.
    stage::Ref<EatingHandler> self(this);
    stage::Ref<Interactable> target(&item);
    stage::scaleTo(item.object(), 0, GameManager::gameSpeed).onComplete([self, target, eaten] {
        if (EatingHandler* me = self.get()) me->showEating(false);
        Interactable* it = target.get();
        if (!it) return;
        it->ResetMe();
        // A container stops here, reset and ready for use. Food is also switched off and detached,
        // after the reset, so that it ends inactive and without a parent.
        if (!eaten) return;
        it->object().setActive(false);
        it->transform().setParent(nullptr, true);
    });
}

template <class B> void EatingHandler::describe(B& b) {
    b.field("mouthNotEating", &EatingHandler::mouthNotEating);
    b.field("mouthEating", &EatingHandler::mouthEating);
    b.field("eatingSound", &EatingHandler::eatingSound);
}

STAGE_REGISTER(EatingHandler)

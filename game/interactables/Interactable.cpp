#include "game/interactables/Interactable.h"

#include <cmath>
#include <cstdlib>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/content/describe.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/canvas.h"
#include "game/core/ItemMover.h"
#include "game/core/SoundManager.h"
#include "game/interactables/CharacterLookup.h"
#include "game/interactables/DropQueries.h"
#include "game/interactables/HierarchyWalk.h"
#include "game/interactables/InteractableDescribe.h"
#include "game/interactables/PlacingObjectData.h"
#include "game/interactables/SortOrderManager.h"

namespace {

constexpr float kFlightSeconds = 0.25f;
constexpr float kShrinkSeconds = 0.25f;
constexpr float kVerticalDropSeconds = 0.5f;
constexpr float kFallSeconds = 0.5f;
constexpr float kGroundTouchRadius = 0.1f;
constexpr float kOccupiedDistance = 100.f;
constexpr float kOwnPointDistance = -1.f;
constexpr float kGroundSearchStart = 100.f;

bool isGround(const stage::SceneObject& o) { return o.compareTag("Ground"); }

// The placing area carried by a collider's object, when it is enabled.
PlacingObjectData* enabledAreaOf(stage::Collider2D& h) {
    PlacingObjectData* p = h.object().getComponent<PlacingObjectData>();
    return (p && p->enabled()) ? p : nullptr;
}

} // namespace

// ---------------------------------------------------------------- lifecycle

void Interactable::onCreate() {
    originalScale = transform().localScale();
    originalPosition = transform().localPosition();
    initSortingOrder = 0;
    initAllowToDrag = isAllowToDrag;
    initIsOnGround = isOnGround;
    if (runtime().project.physicsLayer("InteractableObject") < 0)
        reportOnce("Interactable: the project has no physics layer \"InteractableObject\"; items keep their layer");
    object().setLayerByName("InteractableObject");
}

void Interactable::onStart() {
    stage::Transform* parent = transform().parent();
    initParent = parent ? &parent->object() : nullptr;
    originalRotation = transform().localRotation();
    screenHeightFromCenter = stage::screenSize(runtime()).y * 0.5f;
    initSortingOrder = GetLowesetSortingOrder();
    // There are no skinned meshes in this engine: the first sprite sets the probe width.
    if (auto* r = object().getComponentInChildren<stage::SpriteRenderer>(stage::Include::ActiveOnly))
        boundsArea = r->bounds().size().x;
    if (isLoopType) {
        object().addComponent<stage::AudioSource>();
        if (auto* s = object().getComponent<stage::AudioSource>()) {
            s->playOnAwake = false;
            s->loop = true;
            s->volume = ClipVolume;
            myAudioSource = s;
        }
    }
    if (isOnGround) ChangeMySortingOrderAccordingToWorld();
}

// ---------------------------------------------------------------- touch events

void Interactable::StartAction() { OnTouchDown.raise(); }
void Interactable::EndAction() { OnTouchEnded.raise(); }

// ---------------------------------------------------------------- sounds

void Interactable::PlayARandomPlaceOrItemSound(const std::vector<std::shared_ptr<stage::AudioClip>>& PODSounds,
                                               bool isLoop, stage::AudioSource* mySource) {
    stage::Random& random = runtime().random;
    if (!PODSounds.empty()) {
        const auto& clip = PODSounds[static_cast<std::size_t>(random.range(0, static_cast<int>(PODSounds.size())))];
        if (!isLoop) {
            playEffect(clip);
        } else if (mySource) {
            mySource->clip = clip;
            mySource->Play();
        }
        return;
    }
    if (arrayOfObjectPlacedSounds.empty()) return;
    if (!isLoopType) {
        const auto& clip = arrayOfObjectPlacedSounds[static_cast<std::size_t>(
            random.range(0, static_cast<int>(arrayOfObjectPlacedSounds.size())))];
        playEffect(clip);
        return;
    }
    PlayLoopSound();
}

void Interactable::PlayLoopSound() {
    stage::AudioSource* s = myAudioSource.get();
    if (!s || arrayOfObjectPlacedSounds.empty()) return;
    s->clip = arrayOfObjectPlacedSounds[static_cast<std::size_t>(
        runtime().random.range(0, static_cast<int>(arrayOfObjectPlacedSounds.size())))];
    s->Play();
}

void Interactable::StopLoopSound() {
    if (stage::AudioSource* s = myAudioSource.get()) {
        s->Stop();
        s->clip.reset();
    }
}

// ---------------------------------------------------------------- drop resolution

void Interactable::InteractedWith() {
    switch (probeAtItem()) {
    case Probe::Placed: return;
    case Probe::Ground: ChangeMySortingOrderAccordingToWorld(); return;
    case Probe::Nothing: break;
    }
    if (isCheckDownwards && lookDown() != Below::Ground) return;
    DetectNearestGround(false);
}

Interactable::Probe Interactable::probeAtItem() {
    stage::Runtime& rt = runtime();
    std::vector<stage::Collider2D*> hits;
    collidersInCircle(rt, transform().position().xy(), boundsArea * 0.25f, hits);
    bool groundFound = false;

    if (DetectOnlyGroundWithinSomething) {
        for (stage::Collider2D* h : hits) groundFound = groundFound || isGround(h->object());
        return groundFound ? Probe::Ground : Probe::Nothing;
    }
    for (stage::Collider2D* h : hits) {
        if (PlacingObjectData* P = enabledAreaOf(*h)) {
            if (tryArea(*P, *h, false, "Object is dragged inside an area")) return Probe::Placed;
        } else if (isGround(h->object())) {
            groundFound = true;
            isOnGround = true;
        }
    }
    return groundFound ? Probe::Ground : Probe::Nothing;
}

Interactable::Below Interactable::lookDown() {
    stage::Runtime& rt = runtime();
    std::vector<stage::Collider2D*> hits;
    collidersBelow(rt, transform().position().xy(), hits);
    bool groundFound = false;

    for (stage::Collider2D* h : hits) {
        if (DetectOnlyGroundWithinNothing) {
            groundFound = groundFound || isGround(h->object());
        } else if (PlacingObjectData* P = enabledAreaOf(*h)) {
            if (tryArea(*P, *h, true, "We raycasted and get an area with points or nor..")) return Below::Placed;
        } else if (isGround(h->object())) {
            groundFound = true;
            isOnGround = true;
        }
    }
    if (groundFound) return Below::Ground;
    ResetMe();
    return Below::Reset;
}

bool Interactable::tryArea(PlacingObjectData& P, const stage::Collider2D& h, bool foundBelow, const char* logLine) {
    for (std::size_t j = 0; j < arrayOfAreasToCollideWith.size(); ++j) {
        if (arrayOfAreasToCollideWith[j].get() != &h) continue;
        runtime().log.write(logLine);
        isOnGround = false;
        if (P.arrayOfPoints.empty()) {
            placeInAreaWithoutPoints(P, foundBelow);
            return true;
        }
        const int i = FindNearestAvailableChildPointInArea(static_cast<int>(j));
        if (i == -1) continue;
        placeOnPoint(P, i, foundBelow);
        return true;
    }
    return false;
}

void Interactable::placeInAreaWithoutPoints(PlacingObjectData& P, bool foundBelow) {
    transform().setParent(&P.transform(), true);
    transform().setLocalScale(originalScale);
    if (!P.isToUseWorldSpace)
        ChangeMySortingOrderAccordingToPlace(P.getSortingOrderToPlace(), foundBelow ? "Drag_Layer" : "Default_Layer");
    else
        ChangeMySortingOrderAccordingToWorld();

    if (!foundBelow) {
        if (P.sortObjectAccordingToPlace) P.SortItemsAccordingToPlacingObject();
    } else {
        const stage::Vec3 here = transform().position();
        const stage::Vec3 target{here.x, P.transform().position().y, 0};
        stage::Ref<Interactable> self(this);
        stage::Ref<PlacingObjectData> area(&P);
        stage::moveTo(object(), target, kVerticalDropSeconds).onComplete([self, area] {
            Interactable* me = self.get();
            if (!me) return;
            if (PlacingObjectData* a = area.get(); a && a->sortObjectAccordingToPlace) a->SortItemsAccordingToPlacingObject();
            me->setSpriteLayers("Default");
        });
    }
    if (animationToTrigger) playAnimatorState(object(), *animationToTrigger);
    lastInteractedWithObject = &P.object();
}

void Interactable::placeOnPoint(PlacingObjectData& P, int i, bool foundBelow) {
    stage::Transform* T = P.pointAt(i);
    if (!T) return;
    PlayARandomPlaceOrItemSound(P.arrayOfObjectPlacedSounds, P.isLoopType, P.myAudioSource.get());
    transform().setParent(T, true);
    transform().setLocalScale(originalScale);
    transform().setLocalRotation(originalRotation);
    if (!P.isToUseWorldSpace)
        ChangeMySortingOrderAccordingToPlace(P.getSortingOrderToPlace(),
                                             P.object().compareTag("trash") ? "Default_Layer" : "Drag_Layer");
    else
        ChangeMySortingOrderAccordingToWorld();

    const bool hand = P.object().compareTag("handObject");
    if (hand)
        if (Interactable* ch = characterManagerOf(P.character.get())) ch->isAllowToDrag = false;

    stage::Ref<Interactable> self(this);
    stage::Ref<PlacingObjectData> area(&P);
    stage::moveTo(object(), T->position(), kFlightSeconds).onComplete([self, area, i] {
        Interactable* me = self.get();
        PlacingObjectData* a = area.get();
        if (me && a) me->pointCompletion(*a, i);
    });

    if (P.isTouchedObjectReset) {
        stage::scaleTo(object(), 0.f, kShrinkSeconds).onComplete([self] {
            if (Interactable* me = self.get()) me->ResetMe();
        });
        if (!foundBelow) return;
    }

    if (P.clipToPlay) {
        playAnimatorState(object(), *P.clipToPlay);
    } else if (!foundBelow && animationToTrigger && P.enabled()) {
        stage::pauseTweens(object());
        transform().setLocalPosition({0, 0, 0});
        playAnimatorState(P.object(), *animationToTrigger);
        if (Interactable* areaItem = P.object().getComponent<Interactable>()) areaItem->isAllowToChangeAnimation = false;
    }
    lastInteractedWithObject = &P.object();
}

void Interactable::pointCompletion(PlacingObjectData& P, int i) {
    P.PlayObjectPlacedEvent(P.pointAt(i));
    if (P.object().compareTag("handObject")) {
        if (Interactable* ch = characterManagerOf(P.character.get())) ch->isAllowToDrag = true;
        if (SortOrderManager* m = SortOrderManager::instance.get())
            m->SortItems();
        else
            reportMissingSortOrderManager();
    } else if (P.sortObjectAccordingToPlace) {
        P.SortItemsAccordingToPlacingObject();
    }
    setSpriteLayers("Default");
}

int Interactable::FindNearestAvailableChildPointInArea(int Index) {
    if (Index < 0 || Index >= static_cast<int>(arrayOfAreasToCollideWith.size())) return -1;
    stage::Collider2D* c = arrayOfAreasToCollideWith[static_cast<std::size_t>(Index)].get();
    PlacingObjectData* P = c ? c->object().getComponent<PlacingObjectData>() : nullptr;
    if (!P) return -1;
    const int n = static_cast<int>(P->arrayOfPoints.size());
    if (n == 0) return -1;

    const stage::Vec3 here = transform().position();
    const stage::Transform* myParent = transform().parent();
    auto distanceTo = [&](int k) -> float {
        const stage::Transform* point = P->pointAt(k);
        // A point whose object is gone can hold nothing.
        if (!point) return kOccupiedDistance;
        if (point->childCount() == 0) return stage::distance(here, point->position());
        return point == myParent ? kOwnPointDistance : kOccupiedDistance;
    };

    float best = distanceTo(0);
    int result = best == kOccupiedDistance ? -1 : 0;
    for (int k = 1; k < n; ++k) {
        float d = distanceTo(k);
        if (d < best) {
            best = d;
            result = k;
        }
    }
    return result;
}

void Interactable::DetectNearestGround(bool onGround) {
    stage::Runtime& rt = runtime();
    const stage::Vec3 here = transform().position();
    std::vector<stage::Collider2D*> hits;
    if (onGround) {
        collidersInCircle(rt, here.xy(), kGroundTouchRadius, hits);
        for (stage::Collider2D* h : hits) {
            rt.log.write(h->object().name);
            if (isGround(h->object())) {
                isOnGround = true;
                ChangeMySortingOrderAccordingToWorld();
                return;
            }
        }
    }

    collidersBelow(rt, here.xy(), hits);
    float best = kGroundSearchStart;
    stage::SceneObject* nearest = nullptr;
    for (stage::Collider2D* h : hits) {
        if (!isGround(h->object())) continue;
        float d = stage::distance(h->object().transform().position(), here);
        if (d < best) {
            best = d;
            nearest = &h->object();
        }
    }
    // No ground below: the item stays where it is.
    if (!nearest) return;

    stage::Ref<Interactable> self(this);
    stage::moveYTo(object(), nearest->transform().position().y, kFallSeconds).onComplete([self] {
        if (Interactable* me = self.get()) {
            me->isOnGround = true;
            me->ChangeMySortingOrderAccordingToWorld();
        }
    });
}

void Interactable::ResetMe() {
    stage::Runtime& rt = runtime();
    stage::Transform& t = transform();
    stage::SceneObject* parentObj = initParent.get();
    stage::Transform* parent = parentObj ? &parentObj->transform() : nullptr;
    PlacingObjectData* grandArea = nullptr;
    if (parent && parent->parent()) grandArea = parent->parent()->object().getComponent<PlacingObjectData>();

    if (!parent) {
        if (object().compareTag("Balloon")) {
            // The pick-up position is a world position: a balloon that resets from inside an
            // area (swallowed by the toy box) leaves that area's point first.
            t.setParent(nullptr, false);
            t.setLocalScale(originalScale);
            t.setLocalPosition(ItemMover::previousPosition);
            t.setRotation(originalRotation);
        } else {
            t.setParent(nullptr, false);
            t.setLocalScale(originalScale);
            t.setLocalPosition(originalPosition);
            t.setRotation(originalRotation);
        }
        isOnGround = initIsOnGround;
        ChangeMySortingOrderAccordingToPlace(initSortingOrder, initSortingLayer);
    } else if (PlacingObjectData* A = parentObj->getComponent<PlacingObjectData>()) {
        t.setParent(parent, false);
        t.setLocalScale(originalScale);
        t.setLocalPosition(originalPosition);
        t.setRotation(originalRotation);
        rt.log.write("Resetting Item " + parentObj->name);
        ChangeMySortingOrderAccordingToPlace(A->getSortingOrderToPlace(), initSortingLayer);
        if (A->sortObjectAccordingToPlace) A->SortItemsAccordingToPlacingObject();
        isOnGround = initIsOnGround;
    } else if (!parent->parent()) {
        t.setParent(parent, false);
        t.setLocalScale(originalScale);
        t.setLocalPosition(originalPosition);
        t.setRotation(originalRotation);
        isOnGround = initIsOnGround;
        ChangeMySortingOrderAccordingToPlace(initSortingOrder, initSortingLayer);
    } else if (grandArea) {
        PlacingObjectData& A = *grandArea;
        const int n = static_cast<int>(A.arrayOfPoints.size());
        for (int k = 0; k < n; ++k) {
            stage::Transform* point = A.pointAt(k);
            if (point && point->childCount() == 0) {
                t.setParent(point, false);
                t.setLocalScale(originalScale);
                t.setLocalPosition({0, 0, 0});
                t.setRotation(originalRotation);
                rt.log.write(std::to_string(A.getSortingOrderToPlace()));
                rt.log.write(initSortingLayer);
                ChangeMySortingOrderAccordingToPlace(A.getSortingOrderToPlace(), initSortingLayer);
                if (A.sortObjectAccordingToPlace) A.SortItemsAccordingToPlacingObject();
                isOnGround = initIsOnGround;
                break;
            }
            if (k == n - 1) {
                // Every point is taken: drop the item anew where the last point is. A drop
                // that would send it back here again leaves it at that spot instead, so a
                // full area with nothing below cannot loop.
                if (resetRedropDepth_ > 0) {
                    ChangeMySortingOrderAccordingToPlace(initSortingOrder, initSortingLayer);
                    break;
                }
                const stage::Vec3 spot = point ? point->position() : t.position();
                if (t.parent()) t.setParent(nullptr, true);
                t.setLocalScale(originalScale);
                t.setLocalPosition(spot);
                t.setRotation(originalRotation);
                ++resetRedropDepth_;
                InteractedWith();
                --resetRedropDepth_;
            }
        }
    } else {
        t.setLocalScale(originalScale);
        t.setLocalPosition({0, 0, 0});
        t.setRotation(originalRotation);
        isOnGround = initIsOnGround;
    }

    isAllowToDrag = initAllowToDrag;
    if (isOnGround) ChangeMySortingOrderAccordingToWorld();
}

// ---------------------------------------------------------------- depth

int Interactable::GetLowesetSortingOrder() {
    bool any = false;
    int lowest = 0;
    forEachInHierarchy<stage::SpriteRenderer>(object(), stage::Include::Inactive, [&](stage::SpriteRenderer& r) {
        if (!any || r.sortingOrder < lowest) lowest = r.sortingOrder;
        any = true;
    });
    return lowest;
}

int Interactable::GetHighestSortingOrder() {
    bool any = false;
    int highest = 0;
    forEachInHierarchy<stage::SpriteRenderer>(object(), stage::Include::Inactive, [&](stage::SpriteRenderer& r) {
        if (!any || r.sortingOrder > highest) highest = r.sortingOrder;
        any = true;
    });
    return highest;
}

void Interactable::ChangeMySortingOrderAccordingToPlace(int l, const std::string& sortingOrderLayer) {
    const int delta = l - GetLowesetSortingOrder();
    forEachInHierarchy<stage::SpriteRenderer>(object(), stage::Include::Inactive, [&](stage::SpriteRenderer& r) {
        r.sortingLayerName = sortingOrderLayer;
        r.sortingOrder += delta;
    });
    forEachInHierarchy<stage::Canvas>(object(), stage::Include::Inactive, [&](stage::Canvas& c) {
        c.sortingLayerName = sortingOrderLayer;
        c.sortingOrder += delta;
    });
    forEachInHierarchy<stage::ParticleSystem>(object(), stage::Include::ActiveOnly, [&](stage::ParticleSystem& p) {
        p.sortingLayerName = sortingOrderLayer;
        p.sortingOrder += delta;
    });
}

void Interactable::ChangeMySortingOrderAccordingToWorld() {
    const stage::Vec3 here = transform().position();
    int neighbourMax = 0;
    if (characterManagerOf(&object())) {
        std::vector<stage::Collider2D*> near;
        collidersInCircleOnLayer(runtime(), here.xy(), 0.4f, "InteractableObject", near);
        for (stage::Collider2D* c : near) {
            stage::SceneObject& o = c->object();
            if (o.name == object().name) continue;
            Interactable* other = characterManagerOf(&o);
            if (!other) continue;
            if (stage::distance(c->transform().position(), here) <= 0.5f)
                neighbourMax = std::max(neighbourMax, other->GetHighestSortingOrder());
        }
    }
    const int order = std::abs(static_cast<int>(screenHeightFromCenter) - static_cast<int>(here.y * 10.f)) + neighbourMax;
    ChangeMySortingOrderAccordingToPlace(order, "Default_Layer");
    if (isOnGround) {
        if (SortOrderManager* m = SortOrderManager::instance.get())
            m->SortItems();
        else
            reportMissingSortOrderManager();
    }
}

// ---------------------------------------------------------------- helpers

void Interactable::setSpriteLayers(const std::string& layer) {
    forEachInHierarchy<stage::SpriteRenderer>(object(), stage::Include::ActiveOnly,
                                              [&](stage::SpriteRenderer& r) { r.sortingLayerName = layer; });
}

void Interactable::playAnimatorState(stage::SceneObject& on, const stage::AnimationClip& clip) {
    if (stage::Animator* a = on.getComponent<stage::Animator>())
        a->Play(clip.name);
    else
        reportOnce("Interactable: " + stage::quoteForLog(on.name) + " has no Animator to play " +
                   stage::quoteForLog(clip.name) + "; the clip is skipped");
}

void Interactable::playEffect(const std::shared_ptr<stage::AudioClip>& clip) {
    if (SoundManager* sm = SoundManager::instance.get())
        sm->PlayEffect(clip);
    else
        reportOnce("Interactable: the scene has no SoundManager; placement sounds are skipped");
}

void Interactable::reportMissingSortOrderManager() {
    reportOnce("Interactable: the scene has no SortOrderManager; grounded items are not sorted");
}

void Interactable::reportOnce(const std::string& line) {
    stage::Log& log = runtime().log;
    if (!log.contains(line)) log.write(line);
}

STAGE_REGISTER(Interactable)

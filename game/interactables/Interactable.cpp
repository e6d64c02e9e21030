/*
 * Resolves where a released item ends up and returns it home when nothing takes it. InteractedWith
 * first probes a circle at the item, then a ray straight down, and hands a listed area to the
 * placement helpers, ground to the world depth rule or a fall, and an empty result to ResetMe.
 * Flights, falls and shrinks finish in tween callbacks, so later steps run after the call has
 * returned and reach their objects through weak references. onCreate and onStart must both have
 * run first: they record the starting state that ResetMe restores and the probe width and screen
 * height the drops use. The depth rules touch the scene-wide sort only while isOnGround is true,
 * so callers set that flag before asking for a depth.
 */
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
#include "engine/render/sorting_orders.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/canvas.h"
#include "game/characters/CharacterManager.h"
#include "game/core/ItemMover.h"
#include "game/core/SoundManager.h"
#include "game/interactables/DropQueries.h"
#include "game/interactables/InteractableDescribe.h"
#include "game/interactables/PlacingObjectData.h"
#include "game/interactables/SortOrderManager.h"
#include "game/shell/EnableDisableItems.h"

namespace {

constexpr float kGroundTouchRadius = 0.1f;
// Smaller than a real distance can be, so the point the item already sits on beats every free
// point in FindNearestAvailableChildPointInArea.
constexpr float kOwnPointDistance = -1.f;


// The character an area belongs to, or null when it names none.
CharacterManager* characterOf(stage::SceneObject* o) { return o ? o->getComponent<CharacterManager>() : nullptr; }

} // namespace

// ---------------------------------------------------------------- lifecycle

void Interactable::onCreate() {
    // Scale and position are read here, before any drop can reparent or shrink the item;
    // joinParent and restoreUnder write this scale back after each change of parent.
    originalScale = transform().localScale();
    originalPosition = transform().localPosition();
    initSortingOrder = 0;
    initAllowToDrag = isAllowToDrag;
    initIsOnGround = isOnGround;
    if (runtime().project.physicsLayer("InteractableObject") < 0)
        runtime().log.writeOnce("Interactable: the project has no physics layer \"InteractableObject\"; items keep their layer");
    // The neighbour search in ChangeMySortingOrderAccordingToWorld looks on this layer only, so a
    // character that is not on it adds nothing to the order of the characters near it.
    object().setLayerByName("InteractableObject");
}

void Interactable::onStart() {
    stage::Transform* parent = transform().parent();
    initParent = parent ? &parent->object() : nullptr;
    originalRotation = transform().localRotation();
    screenHeightFromCenter = stage::screenSize(runtime()).y * 0.5f;
    // Must be read before the world depth at the end of this method shifts the sprites, or a reset
    // would bring back the shifted order instead of the authored one.
    initSortingOrder = GetLowesetSortingOrder();
    // There are no skinned meshes in this engine: the first sprite sets the probe width.
    if (auto* sprite = object().getComponentInChildren<stage::SpriteRenderer>(stage::Include::ActiveOnly))
        boundsArea = sprite->bounds().size().x;
    if (isLoopType) {
        object().addComponent<stage::AudioSource>();
        if (auto* source = object().getComponent<stage::AudioSource>()) {
            // The source has no clip yet; PlayLoopSound picks one and starts it.
            source->playOnAwake = false;
            source->loop = true;
            source->volume = ClipVolume;
            myAudioSource = source;
        }
    }
    // Comes last because the world depth needs screenHeightFromCenter and overwrites the order
    // saved in initSortingOrder.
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
        // The list size is the upper bound of the draw, so the list must not be empty here; the
        // check above guarantees it.
        const auto& clip = PODSounds[static_cast<std::size_t>(random.range(0, static_cast<int>(PODSounds.size())))];
        if (!isLoop) {
            playEffect(clip);
        } else if (mySource) {
            mySource->clip = clip;
            mySource->Play();
        }
        // Returns even when a looping area has no source to play on: the item's own sounds stand
        // in only for an empty area list, not for a silent one.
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
    stage::AudioSource* source = myAudioSource.get();
    if (!source || arrayOfObjectPlacedSounds.empty()) return;
    source->clip = arrayOfObjectPlacedSounds[static_cast<std::size_t>(
        runtime().random.range(0, static_cast<int>(arrayOfObjectPlacedSounds.size())))];
    source->Play();
}

void Interactable::StopLoopSound() {
    // Dropping the clip as well as stopping leaves the source empty until PlayLoopSound draws a
    // new one.
    if (stage::AudioSource* source = myAudioSource.get()) {
        source->Stop();
        source->clip.reset();
    }
}

// ---------------------------------------------------------------- drop resolution

void Interactable::InteractedWith() {
    // Only Nothing leads on to the downward search. A placed item is finished, and ground at the
    // item needs no fall, just a depth for where it stands.
    switch (probeAtItem()) {
    case Probe::Placed: return;
    case Probe::Ground: ChangeMySortingOrderAccordingToWorld(); return;
    case Probe::Nothing: break;
    }
    // lookDown has already placed or reset the item unless it answers Ground, so only that answer
    // may go on to the fall. With isCheckDownwards off, areas below are not considered and the
    // item falls directly.
    if (isCheckDownwards && lookDown() != Below::Ground) return;
    // False skips the touch test, since the probe at the item has just found no ground there.
    DetectNearestGround(false);
}

Interactable::Probe Interactable::probeAtItem() {
    std::vector<stage::Collider2D*> hits;
    // The radius is a quarter of the sprite's width: a sprite 2 units wide probes a circle of
    // radius 0.5, and the default width of 0.25 gives 0.0625.
    collidersInCircle(runtime(), transform().position().xy(), boundsArea * 0.25f, hits);
    bool groundFound = false;

    if (DetectOnlyGroundWithinSomething) {
        for (stage::Collider2D* hit : hits) groundFound = groundFound || isGround(hit->object());
        return groundFound ? Probe::Ground : Probe::Nothing;
    }
    const bool placed = probeAreaList(
        hits, AreaRule::EnabledOnly,
        [this](const AreaEntry& e) { return takeBaseEntry(e, false, "Object is dragged inside an area"); },
        [this, &groundFound](const stage::Collider2D& hit, int) {
            if (isGround(hit.object())) {
                groundFound = true;
                isOnGround = true;
            }
            // Returning false keeps the walk going after ground is met, so a listed area later in
            // the hits still takes the item. Ground decides only when no area did. An object that
            // carries an enabled area never reaches this callback, even if it is tagged as ground.
            return false;
        });
    if (placed) return Probe::Placed;
    return groundFound ? Probe::Ground : Probe::Nothing;
}

// Unlike probeAtItem, this method acts on an empty result itself: it resets the item before
// returning, and the caller must then leave the item alone.
Interactable::Below Interactable::lookDown() {
    std::vector<stage::Collider2D*> hits;
    collidersBelow(runtime(), transform().position().xy(), hits);
    bool groundFound = false;

    if (DetectOnlyGroundWithinNothing) {
        for (stage::Collider2D* hit : hits) groundFound = groundFound || isGround(hit->object());
    } else {
        const bool placed = probeAreaList(
            hits, AreaRule::EnabledOnly,
            [this](const AreaEntry& e) {
                return takeBaseEntry(e, true, "We raycasted and get an area with points or nor..");
            },
            [this, &groundFound](const stage::Collider2D& hit, int) {
                if (isGround(hit.object())) {
                    groundFound = true;
                    isOnGround = true;
                }
                return false;
            });
        if (placed) return Below::Placed;
    }
    if (groundFound) return Below::Ground;
    ResetMe();
    return Below::Reset;
}

bool Interactable::takeBaseEntry(const AreaEntry& e, bool foundBelow, const char* logLine) {
    runtime().log.write(logLine);
    // Cleared before the placement because the world depth rule runs the scene-wide sort for
    // grounded items. It is cleared even if the area turns out to have no free point and the probe
    // moves on.
    isOnGround = false;
    return takeListedEntry(
        e,
        [this, foundBelow](PlacingObjectData& area) {
            placeInAreaWithoutPoints(area, foundBelow);
            return true;
        },
        [this, foundBelow](PlacingObjectData& area, int pointIndex) {
            placeOnPoint(area, pointIndex, foundBelow);
            return true;
        });
}

// An item dropped inside the area stays where it was released, while one found by the ray drops to
// the area's height in half a second. Neither plays a placement sound.
void Interactable::placeInAreaWithoutPoints(PlacingObjectData& area, bool foundBelow) {
    Placement how;
    how.layer = foundBelow ? "Drag_Layer" : "Default_Layer";
    how.worldDepthWhenAreaAsks = true;
    how.playSound = false;
    if (!foundBelow) {
        placeInPointlessArea(area, how, 0);
        // A placement of zero seconds never calls its arrival step, so the area is sorted here
        // directly.
        if (area.sortObjectAccordingToPlace) area.SortItemsAccordingToPlacingObject();
    } else {
        // The item and the area are guarded separately because this arrival step also runs when
        // the area has gone during the drop; the item must still leave the layer it was carried
        // on.
        stage::Ref<Interactable> self(this);
        stage::Ref<PlacingObjectData> areaRef(&area);
        placeInPointlessArea(area, how, kVerticalDropSeconds, [self, areaRef] {
            if (PlacingObjectData* landedIn = areaRef.get(); landedIn && landedIn->sortObjectAccordingToPlace)
                landedIn->SortItemsAccordingToPlacingObject();
            if (Interactable* me = self.get()) me->setSpriteLayers("Default");
        });
    }
    if (animationToTrigger) playAnimatorState(object(), *animationToTrigger);
    lastInteractedWithObject = &area.object();
}

// Starts the flight to the point and then settles which animation plays. What must wait for the
// landing is in pointCompletion, which runs only if the flight completes with both objects alive.
void Interactable::placeOnPoint(PlacingObjectData& area, int pointIndex, bool foundBelow) {
    // Checked before the character is locked, so a missing point cannot leave it undraggable with
    // no landing to release it.
    if (!area.pointAt(pointIndex)) return;
    // The character cannot be dragged while the item flies into its hand.
    if (area.object().compareTag("handObject"))
        if (CharacterManager* character = characterOf(area.character.get())) EnableDisableItems::setDraggable(*character, false);

    Placement how;
    how.layer = area.object().compareTag("trash") ? "Default_Layer" : "Drag_Layer";
    how.worldDepthWhenAreaAsks = true;
    how.restoreRotation = true;
    stage::Ref<Interactable> self(this);
    stage::Ref<PlacingObjectData> areaRef(&area);
    placeOnAreaPoint(area, pointIndex, how, kFlightSeconds, [self, areaRef] {
        Interactable* me = self.get();
        PlacingObjectData* landedOn = areaRef.get();
        if (me && landedOn) me->pointCompletion(*landedOn);
    });

    if (area.isTouchedObjectReset) {
        // Shrink and flight both last 0.25 s, so the item dwindles on its way to the point; the
        // reset at the end of the shrink gives it its scale back.
        shrinkAway(kShrinkSeconds);
        // A swallowed item released right on the area plays no clip and leaves
        // lastInteractedWithObject as it was; one found by the ray carries on.
        if (!foundBelow) return;
    }

    if (area.clipToPlay) {
        // The area's own clip takes precedence and plays on the item. Only without one does
        // animationToTrigger play, and then on the area's animator.
        playAnimatorState(object(), *area.clipToPlay);
    } else if (!foundBelow && animationToTrigger && area.enabled()) {
        // The item sits exactly on its point and the area plays instead: the flight (and so
        // its completion) is paused.
        stage::pauseTransformTweens(object());
        // placeOnAreaPoint has already made the point the parent, so local zero is the place the
        // paused flight was heading for.
        transform().setLocalPosition({0, 0, 0});
        playAnimatorState(area.object(), *animationToTrigger);
        if (Interactable* areaItem = area.object().getComponent<Interactable>()) areaItem->isAllowToChangeAnimation = false;
    }
    lastInteractedWithObject = &area.object();
}

void Interactable::pointCompletion(PlacingObjectData& area) {
    if (area.object().compareTag("handObject")) {
        // Releases the lock that placeOnPoint put on the character when the flight began.
        if (CharacterManager* character = characterOf(area.character.get())) EnableDisableItems::setDraggable(*character, true);
        // In a hand the item is drawn with the character, one order above the arm it sits on
        // (the order the flight gave it): on "Default" it would be drawn behind the whole
        // character, whose sprites are on a later layer.
        const std::string handLayer = area.getSortingLayerNameToPlace();
        setSpriteLayers(handLayer.empty() ? "Default" : handLayer);
        if (SortOrderManager* manager = SortOrderManager::instance.get())
            manager->SortItems();
        else
            reportMissingSortOrderManager();
        return;
    }
    if (area.sortObjectAccordingToPlace) area.SortItemsAccordingToPlacingObject();
    setSpriteLayers("Default");
}

// Scans the points once and keeps the smallest distance, where a taken or missing point counts as
// 100 and the item's own as -1. Distances of 100 (taken), 3 and 2 give index 2; if the first point
// is the item's own, -1 wins and the result is 0. Equal distances keep the lower index.
int Interactable::FindNearestAvailableChildPointInArea(int Index) {
    if (Index < 0 || Index >= static_cast<int>(arrayOfAreasToCollideWith.size())) return -1;
    stage::Collider2D* collider = arrayOfAreasToCollideWith[static_cast<std::size_t>(Index)].get();
    PlacingObjectData* area = collider ? collider->object().getComponent<PlacingObjectData>() : nullptr;
    if (!area) return -1;
    const int pointCount = static_cast<int>(area->arrayOfPoints.size());
    if (pointCount == 0) return -1;

    const stage::Vec3 here = transform().position();
    const stage::Transform* myParent = transform().parent();
    auto distanceTo = [&](int pointIndex) -> float {
        const stage::Transform* point = area->pointAt(pointIndex);
        // A point whose object is gone can hold nothing.
        if (!point) return kOccupiedDistance;
        // A point is free exactly when it has no children. Placements parent the item before the
        // flight starts, so a point counts as taken while its item is still on the way.
        if (point->childCount() == 0) return stage::distance(here, point->position());
        return point == myParent ? kOwnPointDistance : kOccupiedDistance;
    };

    float best = distanceTo(0);
    // The first point needs its own test because the loop accepts only improvements: when every
    // point is taken nothing falls below 100 and the -1 set here stands.
    int result = best == kOccupiedDistance ? -1 : 0;
    for (int pointIndex = 1; pointIndex < pointCount; ++pointIndex) {
        const float distance = distanceTo(pointIndex);
        if (distance < best) {
            best = distance;
            result = pointIndex;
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
        for (stage::Collider2D* hit : hits) {
            rt.log.write(hit->object().name);
            if (isGround(hit->object())) {
                isOnGround = true;
                ChangeMySortingOrderAccordingToWorld();
                return;
            }
        }
    }

    collidersBelow(rt, here.xy(), hits);
    // Ground whose object lies 100 units or more from the item is never chosen.
    float best = kGroundSearchStart;
    stage::SceneObject* nearest = nullptr;
    for (stage::Collider2D* hit : hits) {
        if (!isGround(hit->object())) continue;
        // Measured to the ground object's own position, not to where the ray meets its collider;
        // the fall below ends at that same object's y.
        const float distance = stage::distance(hit->object().transform().position(), here);
        if (distance < best) {
            best = distance;
            nearest = &hit->object();
        }
    }
    // No ground below: the item stays where it is.
    if (!nearest) return;

    stage::Ref<Interactable> self(this);
    stage::moveYTo(object(), nearest->transform().position().y, kFallSeconds).onComplete([self] {
        if (Interactable* me = self.get()) {
            // Set before the depth call, which otherwise would skip the scene-wide sort for the
            // landed item.
            me->isOnGround = true;
            me->ChangeMySortingOrderAccordingToWorld();
        }
    });
}

// Chooses the home by what the item started under, in this order: nothing, an area itself, a
// parent at the top of the hierarchy, a point of an area, or some other object. The order matters,
// since the later tests rely on the parent and grandparent having been checked. The drag flag and
// the ground depth are then handled alike for all cases.
void Interactable::ResetMe() {
    stage::Runtime& rt = runtime();
    stage::Transform& self = transform();
    stage::SceneObject* parentObject = initParent.get();
    stage::Transform* parent = parentObject ? &parentObject->transform() : nullptr;
    PlacingObjectData* pointsArea = nullptr;  // the area whose point the item started on
    // A point is a child of its area, so an item that started on a point finds the area two levels
    // up.
    if (parent && parent->parent()) pointsArea = parent->parent()->object().getComponent<PlacingObjectData>();

    if (!parent) {
        // A balloon goes back to where it was picked up (a world position: it has no parent).
        restoreUnder(nullptr, object().compareTag("Balloon") ? ItemMover::previousPosition : originalPosition);
        isOnGround = initIsOnGround;
        ChangeMySortingOrderAccordingToPlace(initSortingOrder, initSortingLayer);
    } else if (PlacingObjectData* startArea = parentObject->getComponent<PlacingObjectData>()) {
        // It started inside an area without points.
        restoreUnder(parent, originalPosition);
        rt.log.write("Resetting Item " + parentObject->name);
        ChangeMySortingOrderAccordingToPlace(startArea->getSortingOrderToPlace(), initSortingLayer);
        if (startArea->sortObjectAccordingToPlace) startArea->SortItemsAccordingToPlacingObject();
        isOnGround = initIsOnGround;
    } else if (!parent->parent()) {
        restoreUnder(parent, originalPosition);
        isOnGround = initIsOnGround;
        ChangeMySortingOrderAccordingToPlace(initSortingOrder, initSortingLayer);
    } else if (pointsArea) {
        PlacingObjectData& homeArea = *pointsArea;
        const int pointCount = static_cast<int>(homeArea.arrayOfPoints.size());
        for (int pointIndex = 0; pointIndex < pointCount; ++pointIndex) {
            stage::Transform* point = homeArea.pointAt(pointIndex);
            // Takes the first free point in list order, which need not be the one the item started
            // on, since another item may have taken that meanwhile.
            if (point && point->childCount() == 0) {
                restoreUnder(point, {0, 0, 0});
                rt.log.write(std::to_string(homeArea.getSortingOrderToPlace()));
                rt.log.write(initSortingLayer);
                ChangeMySortingOrderAccordingToPlace(homeArea.getSortingOrderToPlace(), initSortingLayer);
                if (homeArea.sortObjectAccordingToPlace) homeArea.SortItemsAccordingToPlacingObject();
                isOnGround = initIsOnGround;
                break;
            }
            if (pointIndex == pointCount - 1) {
                // Every point is taken: drop the item anew where the last point is. A drop
                // that would send it back here again (at once, from nothing below, or after
                // a swallowing area there took it) leaves it at that spot instead, so a full
                // home area cannot send the item round the same cycle for ever.
                restoreUnder(nullptr, point ? point->position() : self.position());
                // The two flags cover different moments. The depth counter catches a reset that
                // happens inside the InteractedWith call below; the other catches the reset after
                // a shrink, which runs from a tween when the counter is already back at 0.
                if (resetRedropDepth_ > 0 || resettingAfterRedropSwallow_) {
                    ChangeMySortingOrderAccordingToPlace(initSortingOrder, initSortingLayer);
                    break;
                }
                // With a full home and nothing under its last point, the counter goes to 1, the
                // drop calls ResetMe again, that inner call sees 1 and stays put, and the counter
                // returns to 0. The call is virtual, so a subclass's own drop rules apply.
                ++resetRedropDepth_;
                InteractedWith();
                --resetRedropDepth_;
            }
        }
    } else {
        // Back under the object it started under: the item may have been lifted off it (and
        // left without a parent) or put into an area since.
        restoreUnder(parent, {0, 0, 0});
        isOnGround = initIsOnGround;
    }

    // Through the room's lock: an item sent home under a popup or a show waits for the unlock.
    EnableDisableItems::setDraggable(*this, initAllowToDrag);
    // Replaces the saved order with one for the place the item now stands, and has the scene
    // sorted again.
    if (isOnGround) ChangeMySortingOrderAccordingToWorld();
}

// ---------------------------------------------------------------- drop building blocks

PlacingObjectData* Interactable::placingAreaOf(const stage::Collider2D& hit, AreaRule rule) {
    PlacingObjectData* area = hit.object().getComponent<PlacingObjectData>();
    if (!area) return nullptr;
    return (rule == AreaRule::EnabledOrNot || area->enabled()) ? area : nullptr;
}

void Interactable::placementDepth(PlacingObjectData& area, const Placement& how) {
    // The world rule ignores how.layer and puts the item on "Default_Layer".
    if (how.worldDepthWhenAreaAsks && area.isToUseWorldSpace)
        ChangeMySortingOrderAccordingToWorld();
    else
        ChangeMySortingOrderAccordingToPlace(area.getSortingOrderToPlace(), how.layer);
}

bool Interactable::placeOnAreaPoint(PlacingObjectData& area, int pointIndex, const Placement& how, float seconds,
                                    Arrival arrived) {
    stage::Transform* point = area.pointAt(pointIndex);
    if (!point) return false;
    if (how.playSound) PlayARandomPlaceOrItemSound(area.arrayOfObjectPlacedSounds, area.isLoopType, area.myAudioSource.get());
    // Parenting first reserves the point for this item during the flight. The world position is
    // kept, so the flight starts from where the item was released.
    joinParent(point);
    if (how.restoreRotation) transform().setLocalRotation(originalRotation);
    if (!how.depthOnArrival) placementDepth(area, how);

    stage::Ref<Interactable> self(this);
    stage::Ref<PlacingObjectData> areaRef(&area);
    stage::moveTo(object(), point->position(), seconds)
        .onComplete([self, areaRef, pointIndex, how, arrived = std::move(arrived)] {
            // Both objects may be destroyed during the flight, so they are looked up again on
            // landing. The point is also fetched anew by index instead of keeping its pointer, and
            // how is copied because it belongs to the caller.
            Interactable* me = self.get();
            PlacingObjectData* landedOn = areaRef.get();
            if (!me || !landedOn) return;
            landedOn->PlayObjectPlacedEvent(landedOn->pointAt(pointIndex));
            if (how.depthOnArrival) me->placementDepth(*landedOn, how);
            if (arrived) arrived();
        });
    return true;
}

void Interactable::placeInPointlessArea(PlacingObjectData& area, const Placement& how, float seconds, Arrival arrived) {
    if (how.playSound) PlayARandomPlaceOrItemSound(area.arrayOfObjectPlacedSounds, area.isLoopType, area.myAudioSource.get());
    joinParent(&area.transform());
    // With no drop there is no landing to wait for, so the depth is set now even when
    // depthOnArrival asks for later.
    if (!how.depthOnArrival || seconds <= 0) placementDepth(area, how);
    if (seconds <= 0) return;

    // Read after joinParent, which keeps the world position, so x is still where the item was
    // released and the drop is vertical on screen.
    const stage::Vec3 target{transform().position().x, area.transform().position().y, 0};
    stage::Ref<Interactable> self(this);
    stage::Ref<PlacingObjectData> areaRef(&area);
    stage::moveTo(object(), target, seconds).onComplete([self, areaRef, how, arrived = std::move(arrived)] {
        Interactable* me = self.get();
        if (!me) return;
        if (PlacingObjectData* landedIn = areaRef.get(); landedIn && how.depthOnArrival)
            me->placementDepth(*landedIn, how);
        if (arrived) arrived();
    });
}

void Interactable::shrinkAway(float seconds) {
    stage::Ref<Interactable> self(this);
    // Noted now because the counter will be back at 0 when the shrink ends.
    const bool startedByRedrop = resetRedropDepth_ > 0;
    stage::scaleTo(object(), 0.f, seconds).onComplete([self, startedByRedrop] {
        Interactable* me = self.get();
        if (!me) return;
        // Raised only around this one reset, so a later, unrelated reset of the same item may try
        // its re-drop again.
        me->resettingAfterRedropSwallow_ = startedByRedrop;
        me->ResetMe();
        me->resettingAfterRedropSwallow_ = false;
    });
}

void Interactable::joinParent(stage::Transform* parent) {
    transform().setParent(parent, true);
    // Keeping the world position can alter the local scale under a scaled parent, so the scale is
    // set after the parent.
    transform().setLocalScale(originalScale);
}

void Interactable::restoreUnder(stage::Transform* parent, stage::Vec3 localPosition) {
    stage::Transform& self = transform();
    // The parent changes first because the scale and position that follow are local to it.
    self.setParent(parent, false);
    self.setLocalScale(originalScale);
    self.setLocalPosition(localPosition);
    self.setRotation(originalRotation);
}

// ---------------------------------------------------------------- depth

int Interactable::GetLowesetSortingOrder() { return stage::lowestSortingOrder(object()); }

int Interactable::GetHighestSortingOrder() { return stage::highestSortingOrder(object()); }

void Interactable::ChangeMySortingOrderAccordingToPlace(int l, const std::string& sortingOrderLayer) {
    // One shift for all renderers keeps their order among themselves: sprites at 3 and 5 asked for
    // l = 10 shift by 7 and end at 10 and 12. It is worked out before the loops, which change the
    // orders it is measured from.
    const int delta = l - GetLowesetSortingOrder();
    object().forEachComponentInChildren<stage::SpriteRenderer>(stage::Include::Inactive, [&](stage::SpriteRenderer& sprite) {
        sprite.sortingLayerName = sortingOrderLayer;
        sprite.sortingOrder += delta;
    });
    object().forEachComponentInChildren<stage::Canvas>(stage::Include::Inactive, [&](stage::Canvas& canvas) {
        canvas.sortingLayerName = sortingOrderLayer;
        canvas.sortingOrder += delta;
    });
    object().forEachComponentInChildren<stage::ParticleSystem>(stage::Include::ActiveOnly, [&](stage::ParticleSystem& particles) {
        particles.sortingLayerName = sortingOrderLayer;
        particles.sortingOrder += delta;
    });
}

// Turns height into order, adding the highest order of nearby characters when the item is itself a
// character so that it is drawn above them. The scene-wide sort comes after the new order is set,
// so it sees the current value.
void Interactable::ChangeMySortingOrderAccordingToWorld() {
    const stage::Vec3 here = transform().position();
    int neighbourMax = 0;
    if (object().getComponent<CharacterManager>()) {
        std::vector<stage::Collider2D*> near;
        collidersInCircleOnLayer(runtime(), here.xy(), 0.4f, "InteractableObject", near);
        for (stage::Collider2D* hit : near) {
            stage::SceneObject& neighbour = hit->object();
            // The circle also meets the character itself; counting its own order would raise it
            // further on each call. The comparison is by name.
            if (neighbour.name == object().name) continue;
            CharacterManager* other = neighbour.getComponent<CharacterManager>();
            if (!other) continue;
            // The circle finds colliders within 0.4 units, but a neighbour counts only if its
            // object's position is also within 0.5.
            if (stage::distance(hit->transform().position(), here) <= 0.5f)
                neighbourMax = std::max(neighbourMax, other->GetHighestSortingOrder());
        }
    }
    // With a half height of 540, an item at y = 2.5 gets 540 - 25 = 515 and one at y = -3 gets 540
    // + 30 = 570, so the lower one is in front. A neighbour whose highest order is 560 would lift
    // the first to 1075.
    const int order = std::abs(static_cast<int>(screenHeightFromCenter) - static_cast<int>(here.y * 10.f)) + neighbourMax;
    ChangeMySortingOrderAccordingToPlace(order, "Default_Layer");
    if (isOnGround) {
        if (SortOrderManager* manager = SortOrderManager::instance.get())
            manager->SortItems();
        else
            reportMissingSortOrderManager();
    }
}

// ---------------------------------------------------------------- helpers

void Interactable::setSpriteLayers(const std::string& layer, stage::Include include) {
    object().forEachComponentInChildren<stage::SpriteRenderer>(
        include, [&](stage::SpriteRenderer& sprite) { sprite.sortingLayerName = layer; });
}

void Interactable::playAnimatorState(stage::SceneObject& on, const stage::AnimationClip& clip) {
    // The state is looked up by the clip's name, so the animator needs a state named like the
    // clip.
    if (stage::Animator* animator = on.getComponent<stage::Animator>())
        animator->Play(clip.name);
    else
        runtime().log.writeOnce("Interactable: " + stage::quoteForLog(on.name) + " has no Animator to play " +
                   stage::quoteForLog(clip.name) + "; the clip is skipped");
}

void Interactable::playEffect(const std::shared_ptr<stage::AudioClip>& clip) {
    if (SoundManager* sound = SoundManager::instance.get())
        sound->PlayEffect(clip);
    else
        runtime().log.writeOnce("Interactable: the scene has no SoundManager; placement sounds are skipped");
}

void Interactable::reportMissingSortOrderManager() {
    runtime().log.writeOnce("Interactable: the scene has no SortOrderManager; grounded items are not sorted");
}

STAGE_REGISTER(Interactable)

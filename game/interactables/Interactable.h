#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/event.h"
#include "engine/scene/handle.h"
#include "engine/scene/math.h"
#include "engine/scene/scene_object.h"
#include "game/interactables/PlacingObjectData.h"

namespace stage {
class Collider2D;
class SceneObject;
class Transform;
struct AudioClip;
class AudioSource;
struct AnimationClip;
} // namespace stage

// Listener lists without arguments, raised when an item is lifted and when it is released.
using OnTocuhStart = stage::Event<>;
using OnTocuhEnded = stage::Event<>;

// Every item the child can pick up and drag. It remembers where and how the item began
// (parent, local position, scale, rotation, lowest sorting order, drag and ground flags) so
// that a reset can restore it, carries the item's drop parameters, and offers the drop
// resolution, the ground and point searches, the reset and the depth rules.
//
// InteractedWith is the only virtual operation: subclasses replace the drop resolution, and
// every other operation here always runs this class's own rule.
class Interactable : public stage::Behaviour {
public:
    // The colliders of the placing areas this item may be dropped into, compared by identity.
    std::vector<stage::Ref<stage::Collider2D>> arrayOfAreasToCollideWith;
    // The item mover picks the item up only while this is true.
    bool isAllowToDrag = true;
    // A drop that finds neither an area nor ground at the item looks straight down; when
    // false the item falls to the nearest ground below.
    bool isCheckDownwards = true;
    // While true, a pick-up replays the first clip of the item's animator.
    bool isAllowToChangeAnimation = true;
    // Played after a drop into an area (on the item, or on the area's animator).
    std::shared_ptr<stage::AnimationClip> animationToTrigger;
    // Kept for scene files; nothing reads it.
    bool isAllowToResetAnimationOnTouch = true;
    // Played once on the effect channel at pick-up.
    std::shared_ptr<stage::AudioClip> tappingSound;
    // Loops on the loop channel while an item with hasParticle is dragged.
    std::shared_ptr<stage::AudioClip> loopingSound;
    // The item's own placement sounds, used when the receiving area has none.
    std::vector<std::shared_ptr<stage::AudioClip>> arrayOfObjectPlacedSounds;
    // The item owns a looping audio source (made on start) for its own placement sounds.
    bool isLoopType = false;
    // Volume (0 to 1) of the item's own audio source.
    float ClipVolume = 0.5f;
    // The item's own audio source, or none.
    stage::Ref<stage::AudioSource> myAudioSource;
    // Local scale and local position taken on creation.
    stage::Vec3 originalScale{1, 1, 1};
    stage::Vec3 originalPosition{};
    // Local rotation taken on start, degrees about z.
    float originalRotation = 0;
    // The probe at the item looks for ground only and ignores placing areas.
    bool DetectOnlyGroundWithinSomething = false;
    // The downward probe looks for ground only and ignores placing areas.
    bool DetectOnlyGroundWithinNothing = false;
    // While dragged, the item's particle systems play and loopingSound loops.
    bool hasParticle = false;
    // True while the item stands on the ground (scene-supplied start value).
    bool isOnGround = false;
    // The placing area the last successful drop put the item into, or none.
    stage::Ref<stage::SceneObject> lastInteractedWithObject;

    // ---- Lifecycle
    // Takes originalScale / originalPosition and the init flags; moves the object to the
    // physics layer "InteractableObject".
    void onCreate() override;
    // Takes initParent, originalRotation, the half screen height, initSortingOrder, the
    // probe width, the own looping audio source, and the world depth when on the ground.
    // A subclass's onStart calls this one.
    void onStart() override;

    // ---- Drop resolution
    // Decides where a released item ends up: a listed placing area (on its nearest free
    // point in a 0.25 s flight, or anywhere inside one without points), the ground where it
    // is or below it (a 0.5 s fall), or back at its initial place.
    virtual void InteractedWith();
    // Index into the area arrayOfAreasToCollideWith[Index]'s arrayOfPoints of the point this
    // item should take: the nearest free one, the item's own current point first, -1 when
    // every point is occupied, the area has no points, or Index names no area.
    int FindNearestAvailableChildPointInArea(int Index);
    // Settles the item on the ground. With onGround, takes ground touching a circle of radius
    // 0.1 world units at the item; otherwise (or when none touches) falls in 0.5 s to the
    // nearest ground below. With no ground below the item is left where it is.
    void DetectNearestGround(bool onGround);
    // Returns the item to its initial parent, place, scale, rotation, depth and flags.
    void ResetMe();

    // ---- Touch events
    // Raises OnTouchDown (the item was lifted) / OnTouchEnded (the item was released).
    void StartAction();
    void EndAction();
    // Listens to OnTouchDown / OnTouchEnded until the returned subscription goes.
    stage::Subscription subscribeOnTouchDown(std::function<void()> listener) { return OnTouchDown.subscribe(std::move(listener)); }
    stage::Subscription subscribeOnTouchEnded(std::function<void()> listener) { return OnTouchEnded.subscribe(std::move(listener)); }

    // ---- Sounds
    // Plays a random clip of the receiving area's PODSounds (once on the effect channel, or
    // looping on mySource when isLoop); without area sounds, one of the item's own.
    void PlayARandomPlaceOrItemSound(const std::vector<std::shared_ptr<stage::AudioClip>>& PODSounds, bool isLoop,
                                     stage::AudioSource* mySource);
    // Plays a random own placement sound on myAudioSource from the beginning.
    void PlayLoopSound();
    // Stops myAudioSource and clears its clip, when there is one.
    void StopLoopSound();

    // ---- Depth
    // Shifts every sprite, canvas and particle renderer of the item so that its lowest
    // sprite gets order l, all on the sorting layer sortingOrderLayer.
    void ChangeMySortingOrderAccordingToPlace(int l, const std::string& sortingOrderLayer);
    // The lower the item stands on the screen, the further in front: order
    // |trunc(half screen height px) - trunc(y * 10)| (+ a neighbouring character's highest
    // order) on "Default_Layer"; then the scene-wide sort when on the ground.
    void ChangeMySortingOrderAccordingToWorld();
    // Largest / smallest sorting order among the item's sprite renderers, inactive objects
    // included; 0 when it has none.
    int GetHighestSortingOrder();
    int GetLowesetSortingOrder();

    // Probe width (world units) and half screen height (pixels) taken on start.
    float probeWidth() const { return boundsArea; }
    float halfScreenHeight() const { return screenHeightFromCenter; }

    template <class B> static void describe(B& b);

protected:
    /// Seconds an item takes to fly onto the point or area a drop gives it.
    static constexpr float kFlightSeconds = 0.25f;
    /// Seconds an item takes to shrink away into an area that swallows it.
    static constexpr float kShrinkSeconds = 0.25f;
    /// Seconds of the straight fall onto the ground below a drop that found only the ground.
    static constexpr float kVerticalDropSeconds = 0.5f;
    /// Seconds an item takes to fall onto the nearest ground below it.
    static constexpr float kFallSeconds = 0.5f;
    /// World units above a drop point where the search for the ground below it starts.
    static constexpr float kGroundSearchStart = 100.f;
    /// The distance a taken point counts as when the nearest free point is looked for.
    static constexpr float kOccupiedDistance = 100.f;
    /// The sorting layer of an item in the room (not carried, not on a hand).
    static constexpr const char* kSceneLayer = "Default_Layer";
    /// Whether an object is the room's ground (tagged "Ground").
    static bool isGround(const stage::SceneObject& object) { return object.compareTag("Ground"); }

    // ---- Drop building blocks
    // The pieces the drop resolutions are made of: the base InteractedWith, AttacherObjects,
    // CharacterManager and ClothAttacherObjects each put them together with their own rules
    // (which areas count, log lines, sounds, sorting layers, durations). All positions are
    // world units, all durations game seconds.

    // Which placing areas a probe takes up: only enabled ones, or enabled or not.
    enum class AreaRule { EnabledOnly, EnabledOrNot };
    // One entry of arrayOfAreasToCollideWith that a probe met: the collider `hit` (the
    // hitIndex-th of the query result) is entry `entry`, and carries `area`.
    struct AreaEntry {
        PlacingObjectData& area;
        int entry;
        const stage::Collider2D& hit;
        int hitIndex;
    };

    // The placing area on `hit`'s object that `rule` lets a drop use, or null.
    static PlacingObjectData* placingAreaOf(const stage::Collider2D& hit, AreaRule rule);
    // Calls tryEntry(AreaEntry) for every index of arrayOfAreasToCollideWith whose entry is
    // `hit` (compared by identity), in index order, until one call returns true (it placed
    // the item). True when one did.
    template <class F>
    bool tryListedEntries(const stage::Collider2D& hit, int hitIndex, PlacingObjectData& area, F&& tryEntry);
    // Walks `hits` in order. A hit that carries a placing area under `rule` goes through
    // tryListedEntries; every other hit goes to otherHit(hit, hitIndex). Stops at the first
    // call that returns true, and returns true; false after the last hit.
    template <class Entry, class Other>
    bool probeAreaList(const std::vector<stage::Collider2D*>& hits, AreaRule rule, Entry&& tryEntry,
                       Other&& otherHit);
    // The usual use of a listed entry: an area without points takes the item
    // (intoArea(area)); otherwise its nearest free point does
    // (ontoPoint(area, FindNearestAvailableChildPointInArea(entry))), and an area whose points
    // are all taken gives false, so the probe goes on. intoArea and ontoPoint return whether
    // they placed the item.
    template <class IntoArea, class OntoPoint>
    bool takeListedEntry(const AreaEntry& e, IntoArea&& intoArea, OntoPoint&& ontoPoint);

    // How a placement puts the item into an area; the drops differ in these.
    struct Placement {
        // The item takes the area's sorting order (getSortingOrderToPlace) on this layer...
        std::string layer = "Default_Layer";
        // ...or the world depth rule instead, when this is set and the area has
        // isToUseWorldSpace.
        bool worldDepthWhenAreaAsks = false;
        // The depth is set when the flight or drop ends rather than at once.
        bool depthOnArrival = false;
        // The area's placement sounds play first (PlayARandomPlaceOrItemSound).
        bool playSound = true;
        // On a point, the local rotation goes back to originalRotation.
        bool restoreRotation = false;
    };
    // A step run when a placement's flight or drop lands.
    using Arrival = std::function<void()>;
    // Onto point `pointIndex` of `area`: the area's sound, parent = the point (world position
    // kept), local scale originalScale (and local rotation originalRotation), the depth, then
    // a flight of `seconds` to the point's world position. When it lands, while the item and
    // the area both live: the area's placed event with that point, the depth if it waited
    // for the landing, then `arrived`. A new pick-up pauses the flight, and then none of that
    // runs. False, with nothing done, when the point is gone.
    bool placeOnAreaPoint(PlacingObjectData& area, int pointIndex, const Placement& how, float seconds,
                          Arrival arrived = {});
    // Into `area`, which has no points: the area's sound, parent = the area (world position
    // kept), local scale originalScale, the depth. With `seconds` > 0 the item then drops
    // straight to (its x, the area's world y, 0) in that time, and when it lands (while the
    // item lives) gets the depth if it waited for the landing (while the area lives too),
    // then `arrived`; with 0 it stays where it is.
    void placeInPointlessArea(PlacingObjectData& area, const Placement& how, float seconds, Arrival arrived = {});
    // Shrinks the item to scale 0 in `seconds`, then ResetMe (an area that swallows what it
    // takes). A swallow started by ResetMe's own re-drop ends with the item left at the
    // re-drop spot, so a full home area whose last point lies in a swallowing area cannot
    // send the item round that cycle for ever.
    void shrinkAway(float seconds);
    // Parent = `parent` (null: the top of the hierarchy), keeping the world position; then
    // local scale originalScale.
    void joinParent(stage::Transform* parent);
    // Parent = `parent` (null: the top of the hierarchy) without keeping world values; local
    // scale originalScale, local position `localPosition`, world rotation originalRotation.
    // The restore every branch of ResetMe ends with.
    void restoreUnder(stage::Transform* parent, stage::Vec3 localPosition);
    // Sets the sorting layer of every sprite renderer on the item's hierarchy (`include`
    // says whether inactive objects count); orders are kept.
    void setSpriteLayers(const std::string& layer, stage::Include include = stage::Include::ActiveOnly);
    // Plays on `on`'s animator the state named after `clip`; says once when `on` has none.
    void playAnimatorState(stage::SceneObject& on, const stage::AnimationClip& clip);
    // Plays a clip once on the sound manager's effect channel; says once when there is none.
    void playEffect(const std::shared_ptr<stage::AudioClip>& clip);

    // Parent on start (its scene object), none for an item at the top of the hierarchy.
    stage::Ref<stage::SceneObject> initParent;
    int initSortingOrder = 0;
    bool initAllowToDrag = true;
    bool initIsOnGround = false;
    // The sorting layer a reset gives back to the item's sprites.
    std::string initSortingLayer = "Default";

private:
    // Steps of the base drop.
    enum class Probe { Placed, Ground, Nothing };
    enum class Below { Placed, Reset, Ground };
    // The circle at the item: a listed area takes it, or ground is under it, or nothing.
    Probe probeAtItem();
    // The ray straight down: a listed area takes it, or it is reset, or ground lies below.
    Below lookDown();
    // The base drop's use of a listed entry met at the item or below it.
    bool takeBaseEntry(const AreaEntry& e, bool foundBelow, const char* logLine);
    void placeInAreaWithoutPoints(PlacingObjectData& area, bool foundBelow);
    void placeOnPoint(PlacingObjectData& area, int pointIndex, bool foundBelow);
    void pointCompletion(PlacingObjectData& area);
    // Applies the depth a Placement asks for in `area`.
    void placementDepth(PlacingObjectData& area, const Placement& how);
    // Says once in the log that the scene has no SortOrderManager (the sort is skipped).
    void reportMissingSortOrderManager();

    float boundsArea = 0.25f;
    float screenHeightFromCenter = 0;
    OnTocuhStart OnTouchDown;
    OnTocuhEnded OnTouchEnded;
    // Depth of ResetMe's re-drop from a full area; a second nested reset stays put.
    int resetRedropDepth_ = 0;
    // The reset that ends a swallow which ResetMe's re-drop started is running.
    bool resettingAfterRedropSwallow_ = false;
};

// ---------------------------------------------------------------- drop building blocks

template <class F>
bool Interactable::tryListedEntries(const stage::Collider2D& hit, int hitIndex, PlacingObjectData& area,
                                    F&& tryEntry) {
    for (std::size_t entry = 0; entry < arrayOfAreasToCollideWith.size(); ++entry) {
        if (arrayOfAreasToCollideWith[entry].get() != &hit) continue;
        if (tryEntry(AreaEntry{area, static_cast<int>(entry), hit, hitIndex})) return true;
    }
    return false;
}

template <class Entry, class Other>
bool Interactable::probeAreaList(const std::vector<stage::Collider2D*>& hits, AreaRule rule, Entry&& tryEntry,
                                 Other&& otherHit) {
    for (std::size_t hitIndex = 0; hitIndex < hits.size(); ++hitIndex) {
        const stage::Collider2D& hit = *hits[hitIndex];
        if (PlacingObjectData* area = placingAreaOf(hit, rule)) {
            if (tryListedEntries(hit, static_cast<int>(hitIndex), *area, tryEntry)) return true;
        } else if (otherHit(hit, static_cast<int>(hitIndex))) {
            return true;
        }
    }
    return false;
}

template <class IntoArea, class OntoPoint>
bool Interactable::takeListedEntry(const AreaEntry& e, IntoArea&& intoArea, OntoPoint&& ontoPoint) {
    if (e.area.arrayOfPoints.empty()) return intoArea(e.area);
    const int pointIndex = FindNearestAvailableChildPointInArea(e.entry);
    if (pointIndex == -1) return false;
    return ontoPoint(e.area, pointIndex);
}

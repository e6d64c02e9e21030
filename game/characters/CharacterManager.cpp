/*
 * Resolves where a dragged character ends up when it is let go, and keeps its outfit, hands and
 * depth order in step with that place. InteractedWith tries the colliders around the character
 * first, then those below it, and leaves what neither settles to ResetMyCharacter, which may run
 * the drop a second time before giving up. Both searches hand their area entries to takeAreaEntry,
 * and the outcome is carried in isOnGround and isInCharacterBar, which the depth code and the
 * character bar rely on. onStart must have run before a drop, because the depth rule uses the half
 * screen height taken there and the hands are completed there.
 */
#include "game/characters/CharacterManager.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/anim/animation_clip.h"
#include "engine/audio/audio_clip.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "engine/time/delayed_calls.h"
#include "game/characters/CharacterBarController.h"
#include "game/core/ItemMover.h"
#include "game/interactables/AttacherObjects.h"
#include "game/interactables/DropQueries.h"
#include "game/interactables/InteractableDescribe.h"
#include "game/interactables/PlacingObjectData.h"
#include "game/interactables/SortOrderManager.h"

namespace {

// World units around the character's position that count as being let go on something; a collider
// outside this circle can only be met by the search below.
constexpr float kProbeRadius = 0.15f;
// The query is deliberately wider than the distance that makes a neighbour: it finds colliders,
// while the 0.1 limit is measured between object positions, which may lie away from their
// colliders.
constexpr float kNeighbourQueryRadius = 2.f;
constexpr float kNeighbourDistance = 0.1f;
constexpr const char* kBarLayer = "Character_Layer";


// Visits a parent before its children and drops a whole branch at the first inactive object, so
// parts under a switched-off object are not found even if they are active themselves.
void walkActive(stage::Transform& t, const std::function<void(stage::Transform&)>& fn) {
    if (!t.object().activeSelf()) return;
    fn(t);
    for (stage::Transform* child : t.children()) walkActive(*child, fn);
}

} // namespace

// ---------------------------------------------------------------- lifecycle

void CharacterManager::onStart() {
    // Taken once, so a later change of screen size does not alter the depth order. A screen 1080
    // pixels high gives 540.
    screenHeightFromCenter = stage::screenSize(runtime()).y * 0.5f;
    Interactable::onStart();
    if (AutoGetParts) findHands();
    // Guarantees both slots even without AutoGetParts and with a shorter configured list; a longer
    // list keeps its extra entries, but only slots 0 and 1 are used here.
    if (arrayOfHands.size() < 2) arrayOfHands.resize(2);
    static const char* const kSide[2] = {"left", "right"};
    static const char* const kArm[2] = {"LeftArm_3", "RightArm_3"};
    for (int slot = 0; slot < 2; ++slot)
        if (!hand(slot))
            runtime().log.writeOnce("CharacterManager: " + stage::quoteForLog(object().name) + " has no " +
                                    kSide[slot] + " hand (no child under \"" + kArm[slot] + "\"); that hand is left out");

    // Rebuilt from nothing so that a list already filled cannot leave duplicates. It is a
    // snapshot: an area enabled or disabled afterwards does not change it.
    arrayOfBodyParts.clear();
    object().forEachComponentInChildren<PlacingObjectData>(stage::Include::ActiveOnly, [this](PlacingObjectData& area) {
        if (area.enabled()) arrayOfBodyParts.emplace_back(&area);
    });
    GetActiveDressNumber();
    GetActivePantNumber();
}

void CharacterManager::findHands() {
    // The callback below writes to slot 0 or 1 without a bounds check, so both must exist before
    // the walk begins.
    if (arrayOfHands.size() < 2) arrayOfHands.resize(2);
    // A later match overwrites an earlier one; an arm without a child leaves its slot as it was.
    walkActive(transform(), [this](stage::Transform& t) {
        const int slot = t.object().name == "LeftArm_3" ? 0 : t.object().name == "RightArm_3" ? 1 : -1;
        if (slot < 0) return;
        if (stage::Transform* first = t.child(0)) arrayOfHands[static_cast<std::size_t>(slot)] = &first->object();
    });
}

// The range check covers a list that is still shorter than two entries before start; an empty
// reference also comes back as null, so callers need just one test.
stage::SceneObject* CharacterManager::hand(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(arrayOfHands.size())) return nullptr;
    return arrayOfHands[static_cast<std::size_t>(slot)].get();
}

void CharacterManager::setHandsActive(bool on) {
    for (int slot = 0; slot < 2; ++slot)
        if (stage::SceneObject* h = hand(slot)) h->setActive(on);
}

// ---------------------------------------------------------------- drop

void CharacterManager::InteractedWith() {
    // Undoes what standing in the bar did to the character (hidden hands, own placing area off)
    // before any search, so every outcome in the room starts from the same state. A drop that ends
    // in the bar sets isInCharacterBar again in ResetMyCharacter.
    stage::Runtime& rt = runtime();
    object().setLayerByName("InteractableObject");
    isInCharacterBar = false;
    setHandsActive(true);
    if (auto* own = object().getComponent<PlacingObjectData>()) own->setEnabled(true);

    // With this flag off, no area is searched for and none can take the character; the drop is
    // left wholly to the ground detection.
    if (!isAllowToChangeAnimation) {
        DetectNearestGround(true);
        return;
    }

    const stage::Vec3 here = transform().position();
    std::vector<stage::Collider2D*> hits;
    collidersInCircle(rt, here.xy(), kProbeRadius, hits);
    bool groundFound = false;
    // Characters take an area whether it is enabled or not; one with room wins over ground
    // wherever it stands in the result list.
    const bool placed = probeAreaList(
        hits, AreaRule::EnabledOrNot, [this](const AreaEntry& e) { return takeAreaEntry(e, false); },
        [this, &groundFound](const stage::Collider2D& hit, int) {
            // Ground is only noted and false returned, so that the probe goes on to areas later in
            // the list. The separate groundFound is needed because takeAreaEntry clears isOnGround
            // even for an entry it then refuses.
            if (isGround(hit.object())) {
                groundFound = true;
                isOnGround = true;
            }
            return false;
        });
    if (placed) return;
    if (groundFound) {
        ChangeMySortingOrderAccordingToWorld();
        return;
    }

    collidersBelow(rt, here.xy(), hits);
    bool groundBelow = false;
    // Meeting ground does not end the loop, so an area later in the list can still take the
    // character. DetectNearestGround runs only when no area did and ground was met at least once.
    for (std::size_t hitIndex = 0; hitIndex < hits.size(); ++hitIndex) {
        const stage::Collider2D& hit = *hits[hitIndex];
        if (PlacingObjectData* area = placingAreaOf(hit, AreaRule::EnabledOrNot)) {
            if (tryListedEntries(hit, static_cast<int>(hitIndex), *area,
                                 [this](const AreaEntry& e) { return takeAreaEntry(e, true); }))
                return;
            // An area that takes nothing still stands between the character and the ground.
            isOnGround = false;
        } else if (isGround(hit.object())) {
            isOnGround = true;
            groundBelow = true;
        }
    }
    if (groundBelow)
        DetectNearestGround(false);
    else
        ResetMyCharacter();
}

bool CharacterManager::takeAreaEntry(const AreaEntry& e, bool foundBelow) {
    runtime().log.write(foundBelow ? "We raycasted and get an area with points or nor.."
                                   : "Object is dragged inside an area");
    isOnGround = false;
    return takeListedEntry(
        e,
        [this, foundBelow](PlacingObjectData& area) {
            // Without points: where it was let go, or straight down onto the area's height.
            Placement how;
            // An area without points met at the character takes it at once (0 seconds), so its
            // depth need not wait; one found below needs a timed drop, and the depth is then set
            // on arrival.
            how.playSound = false;
            how.depthOnArrival = foundBelow;
            placeInPointlessArea(area, how, foundBelow ? kVerticalDropSeconds : 0);
            lastInteractedWithObject = &area.object();
            return true;
        },
        [this](PlacingObjectData& area, int pointIndex) {
            Placement how;
            how.depthOnArrival = true;
            // A refused point returns false before the clip and lastInteractedWithObject are
            // touched, so a failed attempt leaves no trace of this area and the search can go on.
            if (!placeOnAreaPoint(area, pointIndex, how, kFlightSeconds)) return false;
            if (area.clipToPlay) playAnimatorState(object(), *area.clipToPlay);
            lastInteractedWithObject = &area.object();
            return true;
        });
}

// ---------------------------------------------------------------- depth

void CharacterManager::ChangeMySortingOrderAccordingToWorld() {
    const stage::Vec3 here = transform().position();
    int neighbourMax = 0;
    std::vector<stage::Collider2D*> near;
    collidersInCircleOnLayer(runtime(), here.xy(), kNeighbourQueryRadius, "InteractableObject", near);
    for (stage::Collider2D* c : near) {
        stage::SceneObject& other = c->object();
        // Identity is judged by name, so two characters count as neighbours only when their names
        // differ.
        if (other.name == object().name) continue;
        CharacterManager* neighbour = other.getComponent<CharacterManager>();
        if (!neighbour) continue;
        // Taking the maximum makes a neighbour met through several colliders count once, and
        // starting from 0 means a negative order never lowers the result.
        if (stage::distance(other.transform().position(), here) <= kNeighbourDistance)
            neighbourMax = std::max(neighbourMax, neighbour->GetHighestSortingOrder());
    }
    // A lower position gives a higher order. With a half height of 540, y = -3.25 truncates to -32
    // and gives 572, while y = 2 gives 520. A neighbour within reach whose highest order is 600
    // lifts the first to 1172, above all of that neighbour's parts.
    const int order =
        std::abs(static_cast<int>(screenHeightFromCenter) - static_cast<int>(here.y * 10.f)) + neighbourMax;
    ChangeMySortingOrderAccordingToPlace(order, kSceneLayer);
    if (isOnGround) {
        if (SortOrderManager* manager = SortOrderManager::instance.get())
            manager->SortItems();
        else
            runtime().log.writeOnce("CharacterManager: the scene has no SortOrderManager; grounded items are not sorted");
    }
}

// ---------------------------------------------------------------- return

void CharacterManager::ResetMyCharacter() {
    // Rotation and scale go back first, so both the second drop attempt and the return to the bar
    // start from the character's original pose.
    transform().setRotation(originalRotation);
    transform().setLocalScale(originalScale);

    const stage::Vec3 pickUp = ItemMover::previousPosition;
    // The pick-up height, not the present one, chooses the way back: picked up at y = -3 it
    // returns to the room, at -6 or exactly -5.12 it goes to the bar.
    if (pickUp.y > kBarPickUpY) {
        transform().setParent(nullptr, true);
        transform().setPosition(pickUp);
        // InteractedWith can end in this method again. The flag lets the nested call only put the
        // character back, so there is one retry and no endless recursion; it is cleared afterwards
        // so that the next drop gets its own retry. The position must be set before the retry,
        // because the drop searches around it.
        if (!stopRecursion) {
            stopRecursion = true;
            InteractedWith();
        }
        stopRecursion = false;
        return;
    }

    object().forEachComponentInChildren<AttacherObjects>(stage::Include::ActiveOnly,
                                        [](AttacherObjects& attached) { attached.ResetAttacherObject(); });
    CharacterBarController* bar = CharacterBarController::instance.get();
    stage::Transform* point = bar ? bar->standingPoint(bar->FindTheNearestChild_WithoutParent(transform())) : nullptr;
    if (!point) {
        // No bar to go back to: the character stays where it was picked up.
        runtime().log.writeOnce("CharacterManager: the scene has no character bar with standing points; " +
                                stage::quoteForLog(object().name) + " stays where it was picked up");
        transform().setParent(nullptr, true);
        transform().setPosition(pickUp);
        return;
    }
    // The parent comes first because the position and scale set next are local to the standing
    // point; zero puts the character exactly on it.
    transform().setParent(point, true);
    transform().setLocalPosition({0, 0, 0});
    isInCharacterBar = true;
    ChangeMySortingOrderAccordingToPlace(initSortingOrder, kBarLayer);
    const float s = barScale();
    transform().setLocalScale({s, s, 1});
    stage::cancelInvoke(*this);
}

// Leaves parent and position alone, unlike ResetMyCharacter, so the caller has to put the
// character on a standing point itself.
void CharacterManager::ResetToCharacterBar() {
    isOnGround = false;
    isInCharacterBar = true;
    ChangeMySortingOrderAccordingToPlace(initSortingOrder, kBarLayer);
    const float s = barScale();
    transform().setLocalScale({s, s, 1});
    stage::cancelInvoke(*this);
}

// The result is used for both x and y. With the bar's default it is 0.7, giving a scale of (0.7,
// 0.7, 1); without a bar, the present x is returned and y takes that value too.
float CharacterManager::barScale() {
    if (CharacterBarController* bar = CharacterBarController::instance.get()) return bar->CharacterScalingUpFactor;
    return transform().localScale().x;
}

// ---------------------------------------------------------------- outfit

void CharacterManager::GetActiveDressNumber() {
    for (std::size_t i = 0; i < arrayOfDress.size(); ++i)
        if (stage::SceneObject* dress = arrayOfDress[i].get(); dress && dress->activeSelf())
            currentDressNumber = static_cast<int>(i);
}

void CharacterManager::GetActivePantNumber() {
    for (std::size_t i = 0; i < arrayOfPants.size(); ++i)
        if (stage::SceneObject* pants = arrayOfPants[i].get(); pants && pants->activeSelf())
            currentPantNumber = static_cast<int>(i);
}

void CharacterManager::ChangeMyDressTo(int index) { showOnly(arrayOfDress, index, "dress"); }
void CharacterManager::ChangeMyPantTo(int index) { showOnly(arrayOfPants, index, "pants"); }

void CharacterManager::showOnly(std::vector<stage::Ref<stage::SceneObject>>& variants, int index, const char* what) {
    // Checked before anything is switched off, so a bad index cannot leave the character
    // undressed. The range tests must precede the element test: with three variants, -1 and 3 are
    // refused without reading the list, and an empty slot is refused as well.
    if (index < 0 || index >= static_cast<int>(variants.size()) || !variants[static_cast<std::size_t>(index)]) {
        // A garment made for an outfit this character does not have leaves it dressed as it is.
        runtime().log.writeOnce("CharacterManager: " + stage::quoteForLog(object().name) + " has no " + what + " " +
                                std::to_string(index) + "; it keeps the one it wears");
        return;
    }
    // All variants go off before the chosen one goes on, which also clears up a start with several
    // active. Empty slots are skipped.
    for (auto& variant : variants)
        if (stage::SceneObject* o = variant.get()) o->setActive(false);
    variants[static_cast<std::size_t>(index)]->setActive(true);
}

// ---------------------------------------------------------------- animation events

void CharacterManager::BounceSoundPlay() {
    if (bounceSound) playEffect(bounceSound);
}

void CharacterManager::ResetMyAnimatorEventValues() { stopAnimationEvent = false; }

// ---------------------------------------------------------------- table

template <class B> void CharacterManager::describe(B& b) {
    // The base class's entries come first, then this class's own; a new member or operation is in
    // the table only once it has a line here.
    Interactable::describe(b);
    b.field("arrayOfDress", &CharacterManager::arrayOfDress);
    b.field("arrayOfPants", &CharacterManager::arrayOfPants);
    b.field("currentDressNumber", &CharacterManager::currentDressNumber);
    b.field("currentPantNumber", &CharacterManager::currentPantNumber);
    b.field("AutoGetParts", &CharacterManager::AutoGetParts);
    b.field("arrayOfHands", &CharacterManager::arrayOfHands);
    // Rebuilt by onStart, so it is entered as state like the two run-time flags after it, not as a
    // field like the lists it sits among.
    b.state("arrayOfBodyParts", &CharacterManager::arrayOfBodyParts);
    b.state("stopRecursion", &CharacterManager::stopRecursion);
    b.state("stopAnimationEvent", &CharacterManager::stopAnimationEvent);
    b.field("isInCharacterBar", &CharacterManager::isInCharacterBar);
    b.field("isMale", &CharacterManager::isMale);
    b.field("isFemale", &CharacterManager::isFemale);
    b.field("bounceSound", &CharacterManager::bounceSound);
    b.op("InteractedWith", &CharacterManager::InteractedWith);
    b.op("ChangeMySortingOrderAccordingToWorld", &CharacterManager::ChangeMySortingOrderAccordingToWorld);
    b.op("ResetMyCharacter", &CharacterManager::ResetMyCharacter);
    b.op("ResetToCharacterBar", &CharacterManager::ResetToCharacterBar);
    b.op("GetActiveDressNumber", &CharacterManager::GetActiveDressNumber);
    b.op("GetActivePantNumber", &CharacterManager::GetActivePantNumber);
    b.op("ChangeMyDressTo", &CharacterManager::ChangeMyDressTo);
    b.op("ChangeMyPantTo", &CharacterManager::ChangeMyPantTo);
    b.op("BounceSoundPlay", &CharacterManager::BounceSoundPlay);
    b.op("ResetMyAnimatorEventValues", &CharacterManager::ResetMyAnimatorEventValues);
}

STAGE_REGISTER(CharacterManager)

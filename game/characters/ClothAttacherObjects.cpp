/*
 * Decides where a dropped garment ends up and keeps its picture and collider in step. A drop runs
 * through two searches, first a circle around the garment and then the colliders below it, and
 * each search reports whether it has already settled the matter. Dressing a character and failed
 * drops both end in goHome, which relies on the position, parent and sibling index recorded in
 * onStart. The look methods swap the sprite on the same renderer and then rebuild the box collider
 * from it.
 */
#include "game/characters/ClothAttacherObjects.h"

#include <string>

#include "engine/anim/animation_clip.h"
#include "engine/physics/box_collider.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/transform_tweens.h"
#include "game/characters/CharacterManager.h"
#include "game/interactables/DropQueries.h"
#include "game/interactables/InteractableDescribe.h"
#include "game/interactables/PlacingObjectData.h"

namespace {


} // namespace

void ClothAttacherObjects::onStart() {
    Interactable::onStart();
    // The home is recorded once, at start, so later moves do not change it. A garment that starts
    // without a parent stores null and goHome puts it back at the scene root.
    previousPosition = transform().position();
    stage::Transform* parent = transform().parent();
    parentObject = parent ? &parent->object() : nullptr;
    childNum = transform().siblingIndex();
    mySpriteRenderer = object().getComponent<stage::SpriteRenderer>();
}

// ---------------------------------------------------------------- drop

void ClothAttacherObjects::InteractedWith() {
    // The order gives things touching the garment precedence over things below it. ResetMe is
    // reached only when both searches return Continue, which happens when a search has no hits or
    // when its last hit was a character or area that did not take the garment.
    if (probeAtGarment() == Search::Stopped) return;
    if (lookDown() == Search::Stopped) return;
    ResetMe();
}

ClothAttacherObjects::Search ClothAttacherObjects::probeAtGarment() {
    stage::Runtime& rt = runtime();
    const stage::SpriteRenderer* own = mySpriteRenderer.get();
    // The radius is a quarter of the drawn width, so a garment 2 units wide searches 0.5 units
    // around its position. Without a renderer, probeWidth() supplies the width instead.
    const float width = own ? own->bounds().size().x : probeWidth();
    std::vector<stage::Collider2D*> hits;
    collidersInCircle(rt, transform().position().xy(), width * 0.25f, hits);
    for (std::size_t hitIndex = 0; hitIndex < hits.size(); ++hitIndex) {
        const stage::Collider2D& hit = *hits[hitIndex];
        stage::SceneObject& o = hit.object();
        rt.log.write(o.name + " " + o.tag + " " + targetObjectTag);
        // The tag is tested before the area, so an object with the target tag that refuses the
        // garment is not tried as a placing area as well.
        if (o.compareTag(targetObjectTag)) {
            // Only a character this garment fits is dressed; the search goes on past others.
            if (CharacterManager* character = o.getComponent<CharacterManager>(); character && dress(*character))
                return Search::Stopped;
        } else if (PlacingObjectData* area = placingAreaOf(hit, AreaRule::EnabledOrNot)) {
            // The false tells takeAreaEntry that the area was met at the garment itself; lookDown
            // passes true.
            if (tryListedEntries(hit, static_cast<int>(hitIndex), *area,
                                 [this](const AreaEntry& e) { return takeAreaEntry(e, false); }))
                return Search::Stopped;
        } else if (o.compareTag("Ground")) {
            // A character standing on that ground is dressed wherever the two stand among the
            // hits: the order of the query follows only the order the colliders were made in.
            if (dressLaterCharacter(hits, hitIndex + 1)) return Search::Stopped;
            rt.log.write("Ground Hit Here");
            goHome();
            // Reached only when the last hit is neither a wearer, an area nor ground. If the last
            // hit is a wearer or area that refused, the loop ends without this branch and lookDown
            // gets its turn.
            return Search::Stopped;
        } else if (hitIndex + 1 == hits.size()) {
            rt.log.write("Reset From Area");
            goHome();
            return Search::Stopped;
        }
    }
    return Search::Continue;
}

// Unlike the circle search, this one does not look for wearers: a character below the garment
// counts as any other object, so it is passed over, or sends the garment home when it is the last
// hit.
ClothAttacherObjects::Search ClothAttacherObjects::lookDown() {
    stage::Runtime& rt = runtime();
    std::vector<stage::Collider2D*> hits;
    collidersBelow(rt, transform().position().xy(), hits);
    for (std::size_t hitIndex = 0; hitIndex < hits.size(); ++hitIndex) {
        const stage::Collider2D& hit = *hits[hitIndex];
        if (PlacingObjectData* area = placingAreaOf(hit, AreaRule::EnabledOrNot)) {
            if (tryListedEntries(hit, static_cast<int>(hitIndex), *area,
                                 [this](const AreaEntry& e) { return takeAreaEntry(e, true); }))
                return Search::Stopped;
        } else if (hit.object().compareTag("Ground")) {
            rt.log.write("Ground Hit There");
            goHome();
            return Search::Stopped;
        } else if (hitIndex + 1 == hits.size()) {
            rt.log.write("Reset From Nothing");
            goHome();
            return Search::Stopped;
        }
    }
    return Search::Continue;
}

// Called with the index after the ground hit, because the hits before it have already been tried.
// Only wearers are considered; placing areas further along the list are skipped.
bool ClothAttacherObjects::dressLaterCharacter(const std::vector<stage::Collider2D*>& hits, std::size_t from) {
    for (std::size_t later = from; later < hits.size(); ++later) {
        stage::SceneObject& o = hits[later]->object();
        if (!o.compareTag(targetObjectTag)) continue;
        if (CharacterManager* character = o.getComponent<CharacterManager>(); character && dress(*character)) return true;
    }
    return false;
}

// The garment's own tag selects which flag is read. A garment with neither tag fits nobody, and a
// character with both flags set can wear either kind.
bool ClothAttacherObjects::fits(const CharacterManager& character) const {
    return (object().compareTag("MaleDress") && character.isMale) ||
           (object().compareTag("FemaleDress") && character.isFemale);
}

bool ClothAttacherObjects::dress(CharacterManager& character) {
    // Both refusals return before anything is written, so a false result leaves character and
    // garment untouched and the caller can go on searching.
    if (!fits(character)) return false;
    // With three outfits, indices 0 to 2 pass, while -1 and 3 are refused. The size is cast to int
    // so that a negative index is compared as a negative number.
    if (currentIndexHolding < 0 || currentIndexHolding >= static_cast<int>(character.arrayOfDress.size())) {
        // An outfit the character does not have leaves it as it is, like a garment of the
        // wrong kind.
        runtime().log.writeOnce("ClothAttacherObjects: " + stage::quoteForLog(object().name) + " gives outfit " +
                                std::to_string(currentIndexHolding) + ", which " +
                                stage::quoteForLog(character.object().name) + " does not have");
        return false;
    }
    character.currentDressNumber = currentIndexHolding;
    runtime().log.write(std::to_string(character.currentDressNumber));
    character.ChangeMyDressTo(character.currentDressNumber);
    // The character only takes over the index; the garment object itself returns home and can be
    // used again.
    goHome();
    return true;
}

// takeListedEntry gets one handler for an area without points and one for an area with points.
// foundBelow changes the details in both: the drop time and sound, and which object plays the
// clip.
bool ClothAttacherObjects::takeAreaEntry(const AreaEntry& e, bool foundBelow) {
    runtime().log.write(foundBelow ? "We raycasted and get an area with points or nor.."
                                   : "Object is dragged inside an area");
    return takeListedEntry(
        e,
        [this, foundBelow](PlacingObjectData& area) {
            // Without points: where it was let go, or straight down onto the area's height.
            Placement how;
            how.playSound = false;
            // Zero seconds leaves no fall time for a garment let go over the area; one found from
            // above gets kVerticalDropSeconds.
            placeInPointlessArea(area, how, foundBelow ? kVerticalDropSeconds : 0);
            return true;
        },
        [this, foundBelow](PlacingObjectData& area, int pointIndex) {
            Placement how;
            // Only a garment let go over the area is heard landing.
            how.playSound = !foundBelow;
            // A false here means the garment did not get the point, so neither the shrink nor the
            // clip may start, and the result tells the search that nothing was placed.
            if (!placeOnAreaPoint(area, pointIndex, how, kFlightSeconds)) return false;
            if (area.isTouchedObjectReset) shrinkAway(kShrinkSeconds);
            if (area.clipToPlay) {
                // Let go over the area the clip plays on the whole new hierarchy (a
                // character wearing it); found below, on the garment itself.
                stage::SceneObject& player = foundBelow ? object() : transform().root()->object();
                playAnimatorState(player, *area.clipToPlay);
            }
            return true;
        });
}

// The order matters: sibling index and local scale are relative to the parent, so both are set
// after the reparenting. The position is the recorded world position, so a home parent that has
// moved since start does not carry the garment's home along.
void ClothAttacherObjects::goHome() {
    transform().setPosition(previousPosition);
    stage::SceneObject* home = parentObject.get();
    transform().setParent(home ? &home->transform() : nullptr, true);
    transform().setLocalScale({1, 1, 1});
    transform().setSiblingIndex(childNum);
    // Inactive children are included so that hidden parts do not stay on another sorting layer and
    // draw wrongly once they are shown.
    object().forEachComponentInChildren<stage::SpriteRenderer>(stage::Include::Inactive,
                                              [](stage::SpriteRenderer& r) { r.sortingLayerName = kSceneLayer; });
}

// ---------------------------------------------------------------- looks

void ClothAttacherObjects::GoToGround() {
    const stage::Vec3 here = transform().position();
    stage::SceneObject* nearest = nullptr;
    float best = kGroundSearchStart;
    for (stage::SceneObject* ground : runtime().scenes().findAllWithTag("Ground")) {
        const float d = stage::distance(ground->transform().position(), here);
        // The first ground is accepted at any distance, even beyond kGroundSearchStart. With
        // grounds at distances 7 and 4, the 7 is taken first and then replaced by the 4; on a tie
        // the earlier one stays.
        if (!nearest || d < best) {
            best = d;
            nearest = ground;
        }
    }
    if (!nearest) {
        runtime().log.writeOnce("ClothAttacherObjects: the scene has no object tagged \"Ground\"; garments stay where they are");
        return;
    }
    // The fall outlives this call, so the callback holds a Ref and checks it instead of using
    // this, in case the garment is gone by then.
    stage::Ref<ClothAttacherObjects> self(this);
    stage::moveYTo(object(), nearest->transform().position().y, kFallSeconds).onComplete([self] {
        // The qualified name calls the base version directly, bypassing any override.
        if (ClothAttacherObjects* me = self.get()) me->Interactable::ChangeMySortingOrderAccordingToWorld();
    });
}

void ClothAttacherObjects::DressSprite() {
    // An index outside the array keeps the present picture; the collider is rebuilt either way.
    if (currentIndexHolding >= 0 && currentIndexHolding < static_cast<int>(arrayOfFoldedTextures.size()))
        show(arrayOfFoldedTextures[static_cast<std::size_t>(currentIndexHolding)]);
    rebuildCollider();
}

void ClothAttacherObjects::resetDressSprite(stage::SceneObject* startDress) {
    if (currentDressSprite) {
        show(currentDressSprite);
    } else {
        const stage::SpriteRenderer* shown = startDress ? startDress->getComponent<stage::SpriteRenderer>() : nullptr;
        const std::shared_ptr<stage::Sprite> startSprite = shown ? shown->sprite : nullptr;
        for (std::size_t k = 0; k < arrayOfFoldedTextures.size(); ++k) {
            runtime().log.write(std::to_string(k));
            const auto& folded = arrayOfFoldedTextures[k];
            // Sprites are matched by file name without folder and extension, not by pointer, so
            // two separate sprite objects loaded from "a/shirt.png" and "b/shirt.png" count as the
            // same look.
            if (folded && startSprite && folded->file.stem() == startSprite->file.stem()) {
                // The two arrays run in parallel: a match at folded index 2 shows unfolded index
                // 2. When the unfolded array is shorter, the picture stays as it was, and the
                // search still ends at this first match.
                if (k < arrayOfUnfoldedTextures.size()) show(arrayOfUnfoldedTextures[k]);
                break;
            }
        }
    }
    rebuildCollider();
}

void ClothAttacherObjects::resetPantSprite() {
    if (currentPantSprite) show(currentPantSprite);
    rebuildCollider();
}

void ClothAttacherObjects::show(const std::shared_ptr<stage::Sprite>& sprite) {
    if (stage::SpriteRenderer* r = mySpriteRenderer.get()) r->sprite = sprite;
}

// Callers set the sprite first, since the box is measured from whatever the renderer holds now.
// With no renderer or sprite, the new box keeps its default size and offset.
void ClothAttacherObjects::rebuildCollider() {
    if (auto* old = object().getComponent<stage::BoxCollider2D>()) runtime().scenes().destroy(old);
    auto* fresh = object().addComponent<stage::BoxCollider2D>();
    const stage::SpriteRenderer* r = mySpriteRenderer.get();
    if (!r || !r->sprite) return;
    // The new box covers the sprite now shown, around its pivot.
    const stage::Rect local = r->sprite->localRect(r->drawnSize());
    fresh->setSize({local.width, local.height});
    // The rectangle's x and y are its lower corner relative to the pivot, while the offset is its
    // centre. For x = -0.5 and width 2 the offset is -0.5 + 1 = 0.5.
    fresh->setOffset({local.x + local.width * 0.5f, local.y + local.height * 0.5f});
}

// ---------------------------------------------------------------- table

template <class B> void ClothAttacherObjects::describe(B& b) {
    Interactable::describe(b);
    b.field("arrayOfFoldedTextures", &ClothAttacherObjects::arrayOfFoldedTextures);
    b.field("arrayOfUnfoldedTextures", &ClothAttacherObjects::arrayOfUnfoldedTextures);
    b.field("currentIndexHolding", &ClothAttacherObjects::currentIndexHolding);
    b.field("targetObjectTag", &ClothAttacherObjects::targetObjectTag);
    b.state("mySpriteRenderer", &ClothAttacherObjects::mySpriteRenderer);
    b.state("currentDressSprite", &ClothAttacherObjects::currentDressSprite);
    b.state("currentPantSprite", &ClothAttacherObjects::currentPantSprite);
    b.state("previousPosition", &ClothAttacherObjects::previousPosition);
    b.state("parentObject", &ClothAttacherObjects::parentObject);
    b.state("childNum", &ClothAttacherObjects::childNum);
    b.op("InteractedWith", &ClothAttacherObjects::InteractedWith);
    b.op("GoToGround", &ClothAttacherObjects::GoToGround);
    b.op("DressSprite", &ClothAttacherObjects::DressSprite);
    b.op("resetPantSprite", &ClothAttacherObjects::resetPantSprite);
}

STAGE_REGISTER(ClothAttacherObjects)

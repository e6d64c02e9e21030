/*
 * Ties an item to a fixed point with a cloned thread object and decides where the item goes when
 * it is released. Enabling makes or takes back the thread and picks its end point, each update
 * moves that point to the item and redraws the line, and disabling hides it. A release probes for
 * listed placing areas around the item; if none takes it, the reset restores its parent, rotation
 * and sorting order and tweens it back to the local position stored on start.
 */
#include "game/interactables/AttacherObjects.h"

#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/transform_tweens.h"
#include "game/interactables/DropQueries.h"
#include "game/interactables/InteractableDescribe.h"
#include "game/interactables/PlacingObjectData.h"
#include "game/interactables/ThreadHandler.h"
#include "game/interactables/ThreadRenderer.h"

namespace {

constexpr float kSpringBackSeconds = 0.25f;
constexpr float kHangingAngle = -160.f;

} // namespace

// ---------------------------------------------------------------- lifecycle

void AttacherObjects::onEnable() { makeThread(); }

void AttacherObjects::onDisable() {
    // The item is hidden: a line hanging to where it was would be left on screen.
    if (stage::SceneObject* line = madeThread_.get()) line->setActive(false);
}

// Goes by madeThread_ and not the public thread field, so only a line this item made itself is
// destroyed.
void AttacherObjects::onDestroy() {
    if (stage::SceneObject* line = madeThread_.get()) runtime().scenes().destroy(line);
}

// Runs on every enable. The clone is made once and reused, while the styling and both end points
// are set again each time.
void AttacherObjects::makeThread() {
    stage::Runtime& rt = runtime();
    stage::SceneObject* made = madeThread_.get();
    if (!made) {
        stage::SceneObject* tmpl = ThreadTemplate.get();
        if (!tmpl) {
            rt.log.writeOnce("AttacherObjects: " + object().name + " has no ThreadTemplate, no thread is drawn");
            // With all three references cleared, followItem stops at its endPoint test and the
            // item works without a line.
            thread.reset();
            threadUsing.reset();
            endPoint.reset();
            return;
        }
        // A re-enabled item takes its own thread back instead of leaving the old line behind.
        made = rt.scenes().clone(*tmpl, nullptr);
        madeThread_ = made;
    }
    thread = made;
    // A thread taken back was hidden by onDisable and has to be shown again.
    if (!made->activeSelf()) made->setActive(true);
    ThreadRenderer* tr = made->getComponent<ThreadRenderer>();
    threadUsing = tr;

    if (auto* line = made->getComponent<stage::LineRenderer>()) {
        // Styling is repeated on each enable, so changed colour or width fields show the next time
        // the item is enabled.
        if (threadMaterial) line->texture = threadMaterial;
        line->startColor = {threadColor.r, threadColor.g, threadColor.b, 1};
        line->endColor = {threadColor.r, threadColor.g, threadColor.b, 1};
        line->startWidth = threadWidth;
        line->endWidth = threadWidth;
    }

    // Cleared before the early return below, so a thread without points leaves no stale end point
    // to follow.
    endPoint.reset();
    if (!tr || tr->arrayOfThreadPoints.empty()) {
        rt.log.writeOnce("AttacherObjects: the thread of " + object().name + " has no ThreadRenderer points");
        return;
    }
    // The first point is placed here and not in followItem, so if startingStaticPoint moves, the
    // thread catches up on the next enable.
    if (stage::SceneObject* first = tr->arrayOfThreadPoints.front().get())
        if (stage::SceneObject* fixed = startingStaticPoint.get())
            first->transform().setPosition(fixed->transform().position());
    // With a single point, front and back are the same object, and followItem then moves it to the
    // item's end.
    endPoint = tr->arrayOfThreadPoints.back();
}

void AttacherObjects::onStart() {
    Interactable::onStart();
    // A local position, meaningful only under the parent the item has at this moment; the reset
    // therefore rejoins initParent before it tweens here.
    initialPosition = transform().localPosition();
}

void AttacherObjects::onUpdate() { followItem(); }

void AttacherObjects::followItem() {
    stage::SceneObject* end = endPoint.get();
    stage::SceneObject* moving = endingMovingPoint.get();
    if (!end || !moving) return;
    // Copied in world space, because the two points may hang under different parents.
    end->transform().setPosition(moving->transform().position());
    // The line is redrawn at once, whatever the order of the two objects in the frame.
    if (ThreadRenderer* tr = threadUsing.get()) tr->drawPoints();
}

// ---------------------------------------------------------------- drop

void AttacherObjects::InteractedWith() {
    stage::Runtime& rt = runtime();
    const stage::SpriteRenderer* own = object().getComponent<stage::SpriteRenderer>();
    // The probe radius is a quarter of the sprite's world width: an item 2 units wide searches 0.5
    // units around its position. Without a sprite renderer, probeWidth() supplies the width.
    const float width = own ? own->bounds().size().x : probeWidth();
    std::vector<stage::Collider2D*> hits;
    collidersInCircle(rt, transform().position().xy(), width * 0.25f, hits);

    // Disabled areas take the item too.
    Placement how;
    how.layer = "Default_Layer";
    const bool placed = probeAreaList(
        hits, AreaRule::EnabledOrNot,
        [&](const AreaEntry& e) {
            rt.log.write("Attacher Object is dragged inside an area " + std::to_string(e.hitIndex));
            return takeListedEntry(
                e,
                [&](PlacingObjectData& area) {
                    placeInPointlessArea(area, how, 0);
                    return true;
                },
                [&](PlacingObjectData& area, int pointIndex) {
                    // Tested before the rotation starts, so a missing point does not leave the
                    // item turning without a flight.
                    if (!area.pointAt(pointIndex)) return false;
                    // The turn and the flight share one duration, so they end together.
                    stage::rotateTo(object(), kHangingAngle, kFlightSeconds);
                    return placeOnAreaPoint(area, pointIndex, how, kFlightSeconds);
                });
        },
        [](const stage::Collider2D&, int) { return false; });
    if (!placed) ResetAttacherObject();
}

void AttacherObjects::ResetAttacherObject() {
    ChangeMySortingOrderAccordingToPlace(initSortingOrder, "Default_Layer");
    stage::SceneObject* parent = initParent.get();
    // Must come before the tween, whose target is local to the initial parent. A parent that is
    // gone gives null.
    joinParent(parent ? &parent->transform() : nullptr);
    // The rotation snaps back at once; only the position is tweened.
    transform().setLocalRotation(originalRotation);
    stage::Runtime* rt = &runtime();
    // The callback captures the runtime and not the item, so it reads nothing of the item when the
    // tween completes.
    stage::moveLocalTo(object(), initialPosition, kSpringBackSeconds).onComplete([rt] {
        setThreadLinesLayer(*rt, "Default_Layer");
    });
}

// ---------------------------------------------------------------- table

template <class B> void AttacherObjects::describe(B& b) {
    // The base entries come first. madeThread_ is not listed, which keeps a copy from hiding or
    // destroying the line of the item it was copied from.
    Interactable::describe(b);
    b.field("startingStaticPoint", &AttacherObjects::startingStaticPoint);
    b.field("endingMovingPoint", &AttacherObjects::endingMovingPoint);
    b.field("ThreadTemplate", &AttacherObjects::ThreadTemplate);
    b.field("threadMaterial", &AttacherObjects::threadMaterial);
    b.field("threadColor", &AttacherObjects::threadColor);
    b.field("threadWidth", &AttacherObjects::threadWidth);
    b.state("threadUsing", &AttacherObjects::threadUsing);
    b.state("endPoint", &AttacherObjects::endPoint);
    b.state("initialPosition", &AttacherObjects::initialPosition);
    b.field("minX", &AttacherObjects::minX);
    b.field("maxX", &AttacherObjects::maxX);
    b.field("minY", &AttacherObjects::minY);
    b.field("maxY", &AttacherObjects::maxY);
    b.state("thread", &AttacherObjects::thread);
    b.op("ResetAttacherObject", &AttacherObjects::ResetAttacherObject);
}

STAGE_REGISTER(AttacherObjects)

/*
 * Turns MainScript's touch events into taps and drags of scene objects. A begin picks the object
 * with the highest sorting rank, offers it to TapActivities and, if no tap starts, may lift it;
 * moves set its position and scale; the end starts the sequence X, which drops it after a short
 * delay. A drag holds two locks, this mover's stop and the process-wide CameraController::stop,
 * set in StartDrag and cleared in X. The static selectedItem carries the item between these steps
 * and can become empty at any time, so the steps check it again.
 */
#include "game/core/ItemMover.h"

#include "engine/anim/animator.h"
#include "engine/content/describe.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/tween/tween.h"
#include "game/characters/CharacterBarController.h"
#include "game/core/GameStatics.h"
#include "game/core/MainScript.h"
#include "game/core/SortOrderScript.h"
#include "game/core/SoundManager.h"
#include "game/core/TapActivities.h"
#include "game/interactables/AttacherObjects.h"
#include "game/interactables/Interactable.h"
#include "game/interactables/PlacingObjectData.h"
#include "game/scenery/CameraController.h"

namespace {

constexpr const char* kDragLayer = "Drag_Layer";

// Plays on the object's animator the state named after the first clip of its list. Lists
// without clips play nothing.
bool playFirstClip(stage::SceneObject& o) {
    stage::Animator* a = o.getComponent<stage::Animator>();
    if (!a) return false;
    if (!a->clips.empty() && a->clips.front()) a->Play(a->clips.front()->name);
    // True means that an Animator exists, even if no clip was played; StartDrag relies on this
    // when it releases the last drop area.
    return true;
}

} // namespace

void ItemMover::onCreate() { instance = this; }

void ItemMover::onEnable() {
    // The callbacks capture this, and each enable adds three subscriptions, so onDisable must
    // clear the list or a second enable would handle each touch twice.
    touchEvents_.push_back(MainScript::OnMouseDown.subscribe([this](stage::Vec3 p) { OnTouchBegin(p); }));
    touchEvents_.push_back(MainScript::OnMouseMoved.subscribe([this] { OnTouchMoved(); }));
    touchEvents_.push_back(MainScript::OnMouseEnded.subscribe([this] { OnTouchEnded(); }));
}

void ItemMover::onDisable() { touchEvents_.clear(); }

void ItemMover::onDestroy() {
    // The camera lock is process-wide: a scene that unloads while this mover holds it (an
    // item in the finger, or a drop still 0.05 s away) must not leave the next scene's
    // camera locked.
    if (stop) CameraController::stop = false;
}

void ItemMover::onStart() {
    myCamera = stage::Camera::main(runtime());
    // Copied once, so MainScript must have measured the background before this runs; a later
    // measurement does not reach this mover.
    screenMaxHeight = MainScript::maxHeightFromCenter;
}

stage::Camera* ItemMover::camera() {
    // The reference turns empty when its camera is gone, so the main camera is looked up again on
    // demand.
    if (!myCamera) myCamera = stage::Camera::main(runtime());
    if (!myCamera)
        runtime().log.writeOnce("ItemMover: no main camera (a Camera on an object tagged \"MainCamera\"), touches are ignored");
    return myCamera.get();
}

bool ItemMover::pointerWorld(stage::Vec3& out) {
    stage::Camera* cam = camera();
    stage::Input* input = runtime().system<stage::Input>();
    // On failure out is left unwritten, so callers must test the result before using it.
    if (!cam || !input) return false;
    const stage::Vec2 p = input->pointerPosition();
    curScreenPoint = stage::Vec3(p.x, p.y, 0);
    out = cam->screenToWorldPoint(p);
    return true;
}

stage::SceneObject* ItemMover::TopmostPickable(const std::vector<stage::Collider2D*>& hits) {
    stage::SceneObject* best = nullptr;
    int bestRank = -100;
    for (stage::Collider2D* c : hits) {
        // Only the collider's own object is searched, so a collider on a child without a
        // SortOrderScript does not count for its parent.
        const SortOrderScript* s = c->object().getComponent<SortOrderScript>();
        if (!s) continue;
        const int rank = s->GetHighestSortingOrder();
        // The strict comparison keeps the first of equals: ranks 3, 7, 7 pick the second hit.
        if (rank > bestRank) {
            bestRank = rank;
            best = &c->object();
        }
    }
    return best;
}

stage::SceneObject* ItemMover::FindPickTarget(stage::Vec2 worldPoint) {
    stage::PhysicsWorld* physics = runtime().system<stage::PhysicsWorld>();
    if (!physics) return nullptr;
    physics->overlapCircleAll(hits_, worldPoint, kPickRadius);
    return TopmostPickable(hits_);
}

void ItemMover::OnTouchBegin(stage::Vec3 mosPos) {
    stage::Camera* cam = camera();
    if (!cam) return;
    const stage::Vec3 w = cam->screenToWorldPoint(stage::Vec2(mosPos.x, mosPos.y));
    location = stage::Vec3(w.x, w.y, 0);
    // An ignored begin returns before the serial is raised, so it cannot make the pending drop
    // step of the current drag stand aside.
    if (stop) return;
    ++touchSerial_;

    stage::SceneObject* picked = FindPickTarget(location.xy());
    if (!picked) return;

    // Taps come first: an object whose tap activity starts is not dragged by the same touch. Only
    // a tap marked remember is stopped again in OnTouchEnded.
    const TapActivities::Started tap = TapActivities::current().startFirst(*picked);
    if (tap.started) {
        if (tap.remember) tappedItem = picked;
        return;
    }
    Interactable* interactable = picked->getComponent<Interactable>();
    if (interactable && interactable->isAllowToDrag) StartDrag(*picked, *interactable);
}

void ItemMover::SetPlacingAreaColliders(stage::SceneObject& item, bool on) {
    // Inactive children are included, so an area that becomes active during the drag has its
    // collider switched as well.
    item.forEachComponentInChildren<PlacingObjectData>(stage::Include::Inactive, [on](PlacingObjectData& area) {
        if (auto* c = area.object().getComponent<stage::Collider2D>()) c->setEnabled(on);
    });
}

void ItemMover::StartDrag(stage::SceneObject& item, Interactable& it) {
    SoundManager* sound = SoundManager::instance.get();
    if (it.tappingSound && sound) sound->PlayEffect(it.tappingSound);
    CameraController::stop = true;
    // Set together with the camera lock; from here on new begins are ignored until X clears both.
    stop = true;
    selectedItem = &item;
    holding_ = true;
    // Free the item from where it stood.
    stage::Transform& t = item.transform();
    t.setParent(nullptr, true);
    // A transform tween still running would work against the rotation set next and the positions
    // set by the finger.
    stage::pauseTransformTweens(item);
    t.setLocalRotation(it.originalRotation);
    // Read after the item is detached and before any move, so it holds the place the item was
    // lifted from.
    previousPosition = t.position();
    it.StartAction();
    // In front of everything while dragged.
    item.forEachComponentInChildren<stage::SpriteRenderer>(
        stage::Include::ActiveOnly, [](stage::SpriteRenderer& r) { r.sortingLayerName = kDragLayer; });
    // The thread is an object referenced by the component, so its line is moved to the drag layer
    // separately from the item's sprites.
    if (auto* attached = dynamic_cast<AttacherObjects*>(&it))
        if (stage::SceneObject* thread = attached->thread.get())
            if (auto* line = thread->getComponent<stage::LineRenderer>()) line->sortingLayerName = kDragLayer;
    item.forEachComponentInChildren<stage::ParticleSystem>(
        stage::Include::ActiveOnly, [](stage::ParticleSystem& p) { p.sortingLayerName = kDragLayer; });
    if (it.hasParticle) {
        item.forEachComponentInChildren<stage::ParticleSystem>(
            stage::Include::ActiveOnly, [](stage::ParticleSystem& p) { p.Play(); });
        if (sound) sound->PlayLoop(it.loopingSound);
    }
    // Keep the grip point under the finger.
    stage::Vec3 finger;
    // An item at (2, 1) gripped at (1.5, 1.2) gets the offset (0.5, -0.2), so a finger at (3, 0)
    // puts it at (3.5, -0.2). The item's own z stays in the offset. Without a pointer position the
    // offset is zero.
    offset = pointerWorld(finger) ? t.position() - stage::Vec3(finger.x, finger.y, 0) : stage::Vec3{};
    // The item's own areas neither catch the finger nor take part in its drop.
    SetPlacingAreaColliders(item, false);
    if (it.isAllowToChangeAnimation) playFirstClip(item);
    it.StopLoopSound();
    // The area it was last dropped into returns to its first clip.
    if (stage::SceneObject* w = it.lastInteractedWithObject.get()) {
        // If that object has no Animator, the reference is kept and its flag and sound are left
        // alone.
        if (playFirstClip(*w)) {
            if (auto* wi = w->getComponent<Interactable>()) wi->isAllowToChangeAnimation = true;
            if (auto* wp = w->getComponent<PlacingObjectData>()) wp->StopLoopSound();
            it.lastInteractedWithObject.reset();
        }
    }
}

void ItemMover::OnTouchMoved() {
    stage::SceneObject* item = selectedItem.get();
    // Only the finger that lifted the item moves it: a touch that began while the item was
    // still on its way to its drop (its begin ignored) moves nothing.
    if (!item || !holding_) return;
    stage::Vec3 finger;
    if (!pointerWorld(finger)) return;
    curPosition = stage::Vec3(finger.x, finger.y, 0) + offset;
    // pointerWorld succeeded just before, so myCamera is set.
    const float camY = myCamera->transform().position().y;
    // With the camera at height 1 and a half height of 5, y stays between -4 and 6.
    curPosition.y = stage::clamp(curPosition.y, camY - screenMaxHeight, camY + screenMaxHeight);

    stage::Transform& t = item->transform();
    // An AttacherObjects item is also held inside its own min/max box, and its z is set to 0.
    auto* attached = item->getComponent<AttacherObjects>();
    if (attached)
        t.setPosition({stage::clamp(curPosition.x, attached->minX, attached->maxX),
                       stage::clamp(curPosition.y, attached->minY, attached->maxY), 0});
    else
        t.setPosition(curPosition);
    // Must follow the move, because the scale is worked out from the new height.
    ChangeMyScaleAccordingToWorld(t);

    if (item->compareTag("Character"))
        if (CharacterBarController* bar = CharacterBarController::instance.get()) {
            bar->onTouchMove = true;
            bar->OnTouchMoved();
        }
}

void ItemMover::ChangeMyScaleAccordingToWorld(stage::Transform& objectToScale) const {
    // With the default limits, y = -1 gives f = 0.5 and a scale of 0.7; y = 1 gives -0.5, raised
    // to 0, so 0.4; y = -5 gives 2.5, cut to 1, so 1.
    float f = objectToScale.position().y / BottomYLimit;
    if (!(f > 0)) f = 0;  // also NaN, from a zero BottomYLimit at height 0
    if (f > 1) f = 1;
    const float s = minScaling + (maxScaling - minScaling) * f;
    objectToScale.setLocalScale({s, s, s});
}

void ItemMover::OnTouchEnded() {
    // Cleared at once, while selectedItem stays set until X runs, so moves during the delay no
    // longer shift the item.
    holding_ = false;
    stage::SceneObject* item = selectedItem.get();
    if (!item) {
        if (stage::SceneObject* tapped = tappedItem.get()) TapActivities::current().stopFirst(*tapped);
        tappedItem.reset();
    } else if (auto* it = item->getComponent<Interactable>(); it && it->hasParticle) {
        item->forEachComponentInChildren<stage::ParticleSystem>(
            stage::Include::ActiveOnly, [](stage::ParticleSystem& p) { p.Stop(); });
        if (SoundManager* sound = SoundManager::instance.get()) sound->StopLoop();
    }
    // Started with or without an item; after a tap or an empty touch X has nothing to drop and
    // just clears the locks.
    stage::startSequence(*this, X());
}

stage::Sequence ItemMover::X() {
    // Copied before the wait for comparison after it. If touch 4 was a tap and touch 5 lifts an
    // item within the delay, the step of touch 4 finds serial 5 and a selected item, and returns
    // without dropping it.
    const std::uint64_t touch = touchSerial_;
    co_await stage::waitSeconds(kDropDelay);
    // A newer touch carries an item: that item and the locks are its own. A newer touch that
    // carries nothing leaves this step to drop and unlock as usual.
    if (touch != touchSerial_ && selectedItem) co_return;
    // Another behaviour (the character bar, the car wash) may have taken the item meanwhile.
    if (stage::SceneObject* item = selectedItem.get()) {
        // EndAction or InteractedWith may destroy the item; keep then reads as empty and the
        // colliders are not touched.
        stage::Ref<stage::SceneObject> keep = item;
        Interactable* it = item->getComponent<Interactable>();
        // Emptied before the callbacks, so they already see no item being dragged.
        selectedItem.reset();
        if (it) {
            it->EndAction();
            it->InteractedWith();
        }
        // Switched on only after InteractedWith, so that the item's own areas stay out of its
        // drop.
        if (keep) SetPlacingAreaColliders(*keep, true);
    }
    // Reached even if another behaviour took the item, since otherwise both locks would stay
    // closed.
    CameraController::stop = false;
    stop = false;
}

template <class B> void ItemMover::describe(B& b) {
    b.field("TopYLimit", &ItemMover::TopYLimit);
    b.field("BottomYLimit", &ItemMover::BottomYLimit);
    b.field("minScaling", &ItemMover::minScaling);
    b.field("maxScaling", &ItemMover::maxScaling);
    b.state("stop", &ItemMover::stop);
    b.state("tappedItem", &ItemMover::tappedItem);
    b.op("OnTouchMoved", &ItemMover::OnTouchMoved);
    b.op("OnTouchEnded", &ItemMover::OnTouchEnded);
}

// The reset list below covers only the statics; stop, touchSerial_ and holding_ belong to each
// mover and start fresh with it.
STAGE_REGISTER(ItemMover)
PLAYHOUSE_STATICS(ItemMover, ItemMover::instance, ItemMover::selectedItem, ItemMover::previousPosition)

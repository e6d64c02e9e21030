/*
 * Runs a bar of characters that slides in while the camera sinks. onStart measures the bar,
 * records its resting place and closes it; after that the toggle button alternates OpenPanel and
 * ClosePanel. The flag stop is true while the bar is closed or moving and makes it ignore new
 * touches and moves. While it is open, a drag either scrolls the bar or, with a character held
 * over it, shifts the others to open a gap, and a character released over it goes back to a free
 * standing point. The camera lock is shared with the rest of the game, so each path that takes it
 * must also release it.
 */
#include "game/characters/CharacterBarController.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/content/describe.h"
#include "engine/device/install.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/button.h"
#include "game/characters/CharacterManager.h"
#include "game/core/GameStatics.h"
#include "game/core/ItemMover.h"
#include "game/core/MainScript.h"
#include "game/interactables/AttacherObjects.h"
#include "game/interactables/PlacingObjectData.h"
#include "game/scenery/CameraController.h"
#include "game/shell/EnableDisableItems.h"

namespace {

// Distance given to a standing point that cannot be chosen. It works as a sentinel because usable
// points are expected to lie closer than this.
constexpr float kNoFreeSlotDistance = 100.f;
// A locked character has exactly this many direct children; the last one names its key.
constexpr std::size_t kLockedChildren = 3;

// Plays on the object's animator the state named after the first clip of its list.
void playFirstClipOf(stage::SceneObject& o) {
    // An empty list or an empty first entry leaves the animator as it is.
    if (auto* a = o.getComponent<stage::Animator>())
        if (!a->clips.empty() && a->clips.front()) a->Play(a->clips.front()->name);
}

} // namespace

// ---------------------------------------------------------------- lifecycle

void CharacterBarController::onCreate() { instance = this; }

void CharacterBarController::onEnable() {
    // Old subscriptions are dropped first, so that enabling twice does not handle each touch
    // twice. The closed bar is inactive and therefore has none.
    touchEvents_.clear();
    touchEvents_.push_back(MainScript::OnMouseDown.subscribe([this](stage::Vec3 p) { OnTouchBegin(p); }));
    touchEvents_.push_back(MainScript::OnMouseMoved.subscribe([this] { OnTouchMoved(); }));
    touchEvents_.push_back(MainScript::OnMouseEnded.subscribe([this] { OnTouchEnded(); }));
}

void CharacterBarController::onDisable() { touchEvents_.clear(); }

void CharacterBarController::onDestroy() {
    // The camera lock is process-wide: a bar that goes while its movement holds the lock
    // must not leave the next scene's camera locked.
    if (holdsCameraLock_) CameraController::stop = false;
}

void CharacterBarController::onStart() {
    myCamera = stage::Camera::main(runtime());
    myBarRenderer = object().getComponent<stage::SpriteRenderer>();
    // The order matters: this call moves the bar to its resting height, and CalculatePositionsData
    // then records that height as the one the bar returns to.
    SetPanelRelatedSettings();
    CalculatePositionsData();
    if (isAutoGetStandingPoints) {
        // In this mode the listed points are replaced by the bar's direct children, in child
        // order. That order decides who neighbours whom when characters step aside.
        arrayOfStandingPoints.clear();
        for (stage::Transform* child : transform().children()) arrayOfStandingPoints.emplace_back(&child->object());
    }
    // Needs the standing points, so it comes after they have been collected.
    if (MakeScalingUpFactor_CharacterScale)
        for (int i = 0; i < static_cast<int>(arrayOfStandingPoints.size()); ++i)
            if (CharacterManager* character = characterAt(i))
                character->originalScale = {CharacterScalingUpFactor, CharacterScalingUpFactor, 1};
    if (stage::SceneObject* toggle = characterPanelTransform.get()) characterPanelButton = toggle->getComponent<stage::Button>();
    if (stage::Button* button = characterPanelButton.get())
        buttonClick_ = button->onClick.subscribe([this] { PanelButtonFunction(); });
    // Starts the bar closed with stop set, so the first press of the button opens it.
    ClosePanel();
}

// ---------------------------------------------------------------- geometry

void CharacterBarController::SetPanelRelatedSettings() {
    stage::Camera* cam = myCamera.get();
    stage::SpriteRenderer* bar = myBarRenderer.get();
    if (!cam || !bar) {
        runtime().log.writeOnce("CharacterBarController: the bar needs a main camera and its own sprite renderer");
        return;
    }
    const stage::Vec2 screen = cam->screenSize();
    // Half the visible width in world units: an orthographic size of 5 on a 1920 by 1080 screen
    // gives about 8.89.
    const float halfViewWidth = cam->orthographicSize * screen.x / screen.y;
    const stage::Vec3 size = bar->bounds().size();
    panelHeight = size.y;
    const stage::Vec3 at = transform().position();
    const float cameraY = cam->transform().position().y;
    // The bar's top edge goes to the background's bottom edge, or to the view's when the
    // background is taller than the view (a garden that pans both ways): opened, the bar
    // rises by its height while the camera sinks by it, so placed lower it would open out of
    // sight.
    const float below = std::min(MainScript::maxHeightFromCenter, cam->orthographicSize);
    // With the camera at height 0, an orthographic size of 5, a background reaching 6 from the
    // centre and a bar 2 high, the smaller value 5 is used: the bar's centre goes to -6 and its
    // top edge to -5, just out of view.
    transform().setPosition({at.x, cameraY - below - size.y * 0.5f, at.z});
    const float barLocalX = transform().localPosition().x;
    // Limits of the bar's local x while scrolling, taken so that its ends do not come inside the
    // view. With half a view of 9, a bar 24 wide and a local x of 0 they are -3 and 3: at -3 the
    // right ends of bar and view meet, at 3 the left ends.
    minimum_CameraX = halfViewWidth + barLocalX - size.x * 0.5f;
    maximum_CameraX = barLocalX + size.x * 0.5f - halfViewWidth;
    if (isScrollingOff) {
        // Cleared before the call below, so the recursion runs once and later calls do not resize
        // the bar again.
        isScrollingOff = false;
        const stage::Vec2 drawn = bar->drawnSize();
        bar->drawMode = stage::SpriteDrawMode::Sliced;
        // Makes the bar as wide as the view. In the example above, 24 plus twice -3 gives 18,
        // which is twice the half view of 9; the second pass then finds both limits at 0 and
        // nothing is left to scroll.
        bar->size = {drawn.x + 2 * minimum_CameraX, drawn.y};
        SetPanelRelatedSettings();
    }
}

void CharacterBarController::CalculatePositionsData() {
    myCamera = stage::Camera::main(runtime());
    // Must be taken while the bar is closed and the camera is at rest. Both movements aim at these
    // values plus or minus the panel height, so values read from an open bar would shift every
    // later opening and closing.
    originalPositionY = transform().localPosition().y;
    if (stage::Camera* cam = myCamera.get()) cameraInitPositionY = cam->transform().position().y;
}

bool CharacterBarController::contains(stage::Vec3 worldPoint) const {
    const stage::SpriteRenderer* bar = myBarRenderer.get();
    if (!bar) return false;
    // Depth is ignored and the edges count as inside.
    const stage::Bounds b = bar->bounds();
    return worldPoint.x >= b.min().x && worldPoint.x <= b.max().x && worldPoint.y >= b.min().y &&
           worldPoint.y <= b.max().y;
}

stage::Vec3 CharacterBarController::worldPoint(stage::Vec2 screen) const {
    const stage::Camera* cam = myCamera.get();
    if (!cam) return {};
    const stage::Vec3 w = cam->screenToWorldPoint(screen);
    // Depth is dropped so that the result lies in the plane of the flat scene.
    return {w.x, w.y, 0};
}

stage::Vec3 CharacterBarController::pointerScreen() const {
    const stage::Input* input = runtime().system<stage::Input>();
    const stage::Vec2 p = input ? input->pointerPosition() : stage::Vec2{};
    return {p.x, p.y, 0};
}

void CharacterBarController::SetArrows() {
    const float x = transform().localPosition().x;
    stage::SceneObject* left = leftButton.get();
    stage::SceneObject* right = rightButton.get();
    // With limits of -3 and 3, x at -3 shows only the left arrow, x at 0 shows both, and x at 3
    // shows only the right one.
    if (x <= minimum_CameraX) {
        if (left) left->setActive(true);
        if (right) right->setActive(false);
    } else {
        if (right) right->setActive(true);
        if (left) left->setActive(x < maximum_CameraX);
    }
}

// ---------------------------------------------------------------- standing points

stage::Transform* CharacterBarController::standingPoint(int index) const {
    // A bad index and a point that no longer exists both give null, so callers need a single
    // check.
    if (index < 0 || index >= static_cast<int>(arrayOfStandingPoints.size())) return nullptr;
    stage::SceneObject* point = arrayOfStandingPoints[static_cast<std::size_t>(index)].get();
    return point ? &point->transform() : nullptr;
}

CharacterManager* CharacterBarController::characterAt(int index) const {
    stage::Transform* point = standingPoint(index);
    // Only the first child of a point counts as its occupant.
    stage::Transform* child = point ? point->child(0) : nullptr;
    return child ? child->object().getComponent<CharacterManager>() : nullptr;
}

int CharacterBarController::FindTheNearestChildPoint(stage::Transform& t) {
    const stage::Vec3 here = t.position();
    int best = 0;
    float bestDistance = 0;
    for (int i = 0; i < static_cast<int>(arrayOfStandingPoints.size()); ++i) {
        stage::Transform* point = standingPoint(i);
        const float d = point ? stage::distance(here, point->position()) : kNoFreeSlotDistance;
        // The first point is accepted whatever its distance, so the result is a valid index unless
        // the list is empty. Equal distances keep the lower index.
        if (i == 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

int CharacterBarController::FindTheNearestChild_WithoutParent(stage::Transform& t) {
    const stage::Vec3 here = t.position();
    int best = 0;
    float bestDistance = 0;
    for (int i = 0; i < static_cast<int>(arrayOfStandingPoints.size()); ++i) {
        stage::Transform* point = standingPoint(i);
        // Same search, but a taken point gets the sentinel distance. If all are taken they tie and
        // index 0 comes back, so the result alone does not prove that the point is free.
        const float d = (point && point->childCount() == 0) ? stage::distance(here, point->position()) : kNoFreeSlotDistance;
        if (i == 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// ---------------------------------------------------------------- touch

void CharacterBarController::OnTouchBegin(stage::Vec3 mousePosition) {
    location = worldPoint({mousePosition.x, mousePosition.y});
    if (stop) return;
    // While the room is locked (a popup, a show) the bar does not scroll either.
    if (const EnableDisableItems* lock = EnableDisableItems::instance.get(); lock && lock->lockDepth() > 0) return;
    if (!contains(location)) return;
    // The camera must not pan under a finger that is scrolling the bar; OnTouchEnded releases it.
    CameraController::stop = true;
    TouchStartingPosition = pointerScreen();
    // Scrolling is measured from these two starting values, so they have to be saved together.
    PanelStartingPostion = transform().localPosition();
    onTouchMove = true;
}

void CharacterBarController::OnTouchMoved() {
    if (stop || !onTouchMove) return;
    const stage::Vec3 pointer = pointerScreen();
    location = worldPoint({pointer.x, pointer.y});
    // A held item takes precedence over scrolling: the bar stays still under it, and only a
    // character over the bar has an effect.
    if (stage::SceneObject* item = ItemMover::selectedItem.get()) {
        if (item->compareTag("Character") && contains(item->transform().position())) makeRoomFor(*item);
        return;
    }
    if (!contains(location)) return;
    currentTouchPosition = pointer;
    // Both screen points are converted with the camera as it is now, so a camera that moved since
    // the touch began does not add to the distance.
    const float dx = worldPoint({currentTouchPosition.x, currentTouchPosition.y}).x -
                     worldPoint({TouchStartingPosition.x, TouchStartingPosition.y}).x;
    stage::Vec3 local = transform().localPosition();
    // The offset is added to the starting place, not to the current one, so nothing accumulates
    // between events. From a start of 1 with an upper limit of 3, a drag of 0.5 gives 1.5 and a
    // drag of 4 stops at 3.
    local.x = stage::clamp(dx + PanelStartingPostion.x, minimum_CameraX, maximum_CameraX);
    transform().setLocalPosition(local);
    SetArrows();
}

void CharacterBarController::makeRoomFor(stage::SceneObject& character) {
    const int count = static_cast<int>(arrayOfStandingPoints.size());
    const int gap = FindTheNearestChildPoint(character.transform());
    stage::Transform* gapPoint = standingPoint(gap);
    // The nearest point is free already: there is room, nobody needs to move.
    if (!gapPoint || gapPoint->childCount() == 0) return;
    int freePoint = 0;
    // Takes the free point with the lowest index, which need not be the one closest to the gap.
    for (int i = 0; i < count; ++i)
        if (stage::Transform* point = standingPoint(i); point && point->childCount() == 0) {
            freePoint = i;
            break;
        }
    // With the gap at 1 and the free point at 4, the moves are 3 to 4, 2 to 3 and 1 to 2, which
    // empties point 1. With the gap at 3 and the free point at 0 they are 1 to 0, 2 to 1 and 3 to
    // 2.
    auto stepAside = [this](int from, int to) {
        stage::Transform* source = standingPoint(from);
        stage::Transform* target = standingPoint(to);
        if (!source || !target || source->childCount() == 0) return;
        stage::Transform* occupant = source->child(0);
        // The parent changes at once and only the slide takes time, so the next move event already
        // counts the points correctly.
        occupant->setParent(target, true);
        stage::moveLocalXTo(occupant->object(), 0, kStepAsideSeconds);
    };
    // Every occupant between the gap and the free point steps one point toward the free one,
    // the one nearest to the free point first, so that nobody moves twice (through a free
    // point on the way) and the gap opens.
    if (gap < freePoint)
        for (int k = freePoint - 1; k >= gap; --k) stepAside(k, k + 1);
    else if (gap > freePoint)
        for (int k = freePoint + 1; k <= gap; ++k) stepAside(k, k - 1);
}

void CharacterBarController::OnTouchEnded() {
    // Scrolling and the camera lock end here whatever was held, before any of the early returns
    // below.
    onTouchMove = false;
    CameraController::stop = false;
    stage::SceneObject* item = ItemMover::selectedItem.get();
    if (!item) return;
    // Only characters may stay on the bar; another item dropped there is reset.
    if (!item->compareTag("Character")) {
        if (contains(item->transform().position()))
            if (auto* it = item->getComponent<Interactable>()) it->ResetMe();
        return;
    }
    // A character released outside the bar is not handled here and stays selected.
    if (!contains(item->transform().position())) return;
    takeBack(*item);
}

void CharacterBarController::takeBack(stage::SceneObject& item) {
    // Cleared first, so that code reading the selection from here on no longer sees the character
    // as held.
    ItemMover::selectedItem.reset();
    item.forEachComponentInChildren<stage::SpriteRenderer>(stage::Include::ActiveOnly,
                                              [](stage::SpriteRenderer& r) { r.sortingLayerName = "Character_Layer"; });
    CharacterManager* character = item.getComponent<CharacterManager>();
    if (character) character->ResetToCharacterBar();

    stage::Transform& t = item.transform();
    // Detached before the search: a character still parented to a standing point would make that
    // point look taken and be sent elsewhere.
    t.setParent(nullptr, true);
    if (stage::Transform* point = standingPoint(FindTheNearestChild_WithoutParent(t))) {
        t.setParent(point, true);
        t.setLocalPosition({0, 0, 0});
    }
    // Set after the parent has changed, because the scale is local to the parent.
    t.setLocalScale({CharacterScalingUpFactor, CharacterScalingUpFactor, 1});
    playFirstClipOf(item);
    if (!character) return;
    character->StopLoopSound();
    for (int slot = 0; slot < 2; ++slot) {
        stage::SceneObject* hand = character->hand(slot);
        if (!hand) continue;
        // A held item sits two levels below the hand: the hand's first child is the grip, and the
        // grip's first child is the item.
        if (stage::Transform* grip = hand->transform().child(0); grip && grip->childCount() > 0)
            if (auto* held = grip->child(0)->object().getComponent<Interactable>()) {
                // The item is silenced and reset before its hand is switched off below, so it is
                // not handled inside an inactive parent.
                held->StopLoopSound();
                held->ResetMe();
            }
        hand->setActive(false);
    }
    if (auto* own = item.getComponent<PlacingObjectData>()) own->setEnabled(false);
}

// ---------------------------------------------------------------- panel

void CharacterBarController::PanelButtonFunction() {
    // Anything still held is released first, so a character over the bar is back on a point before
    // the bar starts to move.
    if (ItemMover::selectedItem) OnTouchEnded();
    // The flag stop decides here, not isCharacterPanelOpen, which changes only at the end of a
    // movement. The button cannot be clicked while the bar moves, so the flag is settled by then.
    if (stop)
        OpenPanel();
    else
        ClosePanel();
}

void CharacterBarController::setButtonClickable(bool on) {
    if (stage::Button* button = characterPanelButton.get()) button->interactable = on;
}

void CharacterBarController::OpenPanel() {
    setButtonClickable(false);
    CameraController::stop = true;
    // Remembers that this bar took the shared lock, so onDestroy can release it if the bar goes
    // before the movement ends.
    holdsCameraLock_ = true;
    // Activated before anything moves, which also subscribes the touches again. They have no
    // effect yet because stop stays true until the movement is over.
    object().setActive(true);
    ScaleUpCharacter();
    if (stage::SceneObject* toggle = characterPanelTransform.get())
        stage::moveLocalYTo(*toggle, ButtonYPositionWithShowingPanel, kMoveSeconds);
    // The target is computed from the recorded resting height, not from the current one, so
    // repeated openings cannot creep upward. At rest on -6 with a height of 2, the bar goes to -4.
    stage::moveLocalYTo(object(), originalPositionY + panelHeight, kMoveSeconds);
    stage::Camera* cam = myCamera.get();
    if (!cam) return;
    stage::Ref<CharacterBarController> self(this);
    // The camera's movement carries the closing step for the whole opening: it releases the lock,
    // accepts touches and makes the button clickable. The reference is tested because the bar may
    // be destroyed while the camera still moves.
    stage::moveYTo(cam->object(), cameraInitPositionY - panelHeight, kMoveSeconds).onComplete([self] {
        CharacterBarController* bar = self.get();
        if (!bar) return;
        bar->SetArrows();
        CameraController::stop = false;
        bar->holdsCameraLock_ = false;
        bar->stop = false;
        bar->setButtonClickable(true);
        bar->isCharacterPanelOpen = true;
        // Without device services no key can be read, so a character with exactly three children
        // stays locked.
        auto* device = bar->runtime().system<stage::DeviceServices>();
        for (int i = 0; i < static_cast<int>(bar->arrayOfStandingPoints.size()); ++i) {
            CharacterManager* character = bar->characterAt(i);
            if (!character) continue;
            stage::Transform& t = character->transform();
            // A locked character waits for the key named after its last child. Through the
            // room's lock, so that a bar that finishes opening under a popup or a show lends
            // nobody until the lock is released.
            const bool free = t.childCount() != kLockedChildren ||
                              (device && device->store.get(t.child(kLockedChildren - 1)->object().name) == 1);
            EnableDisableItems::setDraggable(*character, free);
        }
    });
}

void CharacterBarController::ClosePanel() {
    setButtonClickable(false);
    CameraController::stop = true;
    holdsCameraLock_ = true;
    // Set at the start here but cleared only at the end of an opening, so the bar ignores touches
    // during both movements.
    stop = true;
    for (int i = 0; i < static_cast<int>(arrayOfStandingPoints.size()); ++i)
        if (CharacterManager* character = characterAt(i)) EnableDisableItems::setDraggable(*character, false);
    // Has to happen while the bar is active, since the search skips inactive objects and the bar
    // is switched off when the movement ends.
    object().forEachComponentInChildren<AttacherObjects>(stage::Include::ActiveOnly,
                                        [](AttacherObjects& attached) { attached.ResetAttacherObject(); });
    ScaleDownCharacter();
    if (stage::SceneObject* toggle = characterPanelTransform.get())
        stage::moveLocalYTo(*toggle, ButtonYPositionWithHiddenPanel, kMoveSeconds);
    if (stage::SceneObject* left = leftButton.get()) left->setActive(false);
    if (stage::SceneObject* right = rightButton.get()) right->setActive(false);
    stage::moveLocalYTo(object(), originalPositionY, kMoveSeconds);
    stage::Camera* cam = myCamera.get();
    if (!cam) return;
    stage::Ref<CharacterBarController> self(this);
    stage::moveYTo(cam->object(), cameraInitPositionY, kMoveSeconds).onComplete([self] {
        CharacterBarController* bar = self.get();
        if (!bar) return;
        CameraController::stop = false;
        bar->holdsCameraLock_ = false;
        // Switched off only after it has slid away. This drops the touch subscriptions but not the
        // one to the button, which is needed to open the bar again.
        bar->object().setActive(false);
        bar->setButtonClickable(true);
        bar->isCharacterPanelOpen = false;
    });
}

void CharacterBarController::ScaleUpCharacter() {
    for (int i = 0; i < static_cast<int>(arrayOfStandingPoints.size()); ++i) {
        CharacterManager* character = characterAt(i);
        if (!character) continue;
        stage::scaleTo(character->object(), CharacterScalingUpFactor, kMoveSeconds);
        // Matches the state takeBack leaves a returned character in: this component off and the
        // hands hidden.
        if (auto* own = character->object().getComponent<PlacingObjectData>()) own->setEnabled(false);
        character->setHandsActive(false);
    }
}

void CharacterBarController::ScaleDownCharacter() {
    // Only the scale changes; the hands and the placing component stay as they are until the next
    // opening switches them off.
    for (int i = 0; i < static_cast<int>(arrayOfStandingPoints.size()); ++i)
        if (CharacterManager* character = characterAt(i))
            stage::scaleTo(character->object(), CharacterScalingDownFactor, kMoveSeconds);
}

// ---------------------------------------------------------------- table

template <class B> void CharacterBarController::describe(B& b) {
    // The subscriptions and the camera lock flag are not part of this table; onEnable, onStart and
    // the two panel movements set them up while the bar runs.
    b.field("isScrollingOff", &CharacterBarController::isScrollingOff);
    b.state("isCharacterPanelOpen", &CharacterBarController::isCharacterPanelOpen);
    b.field("isAutoGetStandingPoints", &CharacterBarController::isAutoGetStandingPoints);
    b.field("arrayOfStandingPoints", &CharacterBarController::arrayOfStandingPoints);
    b.field("CharacterScalingUpFactor", &CharacterBarController::CharacterScalingUpFactor);
    b.field("CharacterScalingDownFactor", &CharacterBarController::CharacterScalingDownFactor);
    b.field("MakeScalingUpFactor_CharacterScale", &CharacterBarController::MakeScalingUpFactor_CharacterScale);
    b.field("characterPanelTransform", &CharacterBarController::characterPanelTransform);
    b.state("characterPanelButton", &CharacterBarController::characterPanelButton);
    b.field("ButtonYPositionWithHiddenPanel", &CharacterBarController::ButtonYPositionWithHiddenPanel);
    b.field("ButtonYPositionWithShowingPanel", &CharacterBarController::ButtonYPositionWithShowingPanel);
    b.field("leftButton", &CharacterBarController::leftButton);
    b.field("rightButton", &CharacterBarController::rightButton);
    b.state("myBarRenderer", &CharacterBarController::myBarRenderer);
    b.state("stop", &CharacterBarController::stop);
    b.state("location", &CharacterBarController::location);
    b.state("onTouchMove", &CharacterBarController::onTouchMove);
    b.state("panelHeight", &CharacterBarController::panelHeight);
    b.state("originalPositionY", &CharacterBarController::originalPositionY);
    b.state("cameraInitPositionY", &CharacterBarController::cameraInitPositionY);
    b.state("minimum_CameraX", &CharacterBarController::minimum_CameraX);
    b.state("maximum_CameraX", &CharacterBarController::maximum_CameraX);
    b.state("TouchStartingPosition", &CharacterBarController::TouchStartingPosition);
    b.state("currentTouchPosition", &CharacterBarController::currentTouchPosition);
    b.state("PanelStartingPostion", &CharacterBarController::PanelStartingPostion);
    b.op("OnTouchMoved", &CharacterBarController::OnTouchMoved);
    b.op("OnTouchEnded", &CharacterBarController::OnTouchEnded);
    b.op("PanelButtonFunction", &CharacterBarController::PanelButtonFunction);
    b.op("OpenPanel", &CharacterBarController::OpenPanel);
    b.op("ClosePanel", &CharacterBarController::ClosePanel);
    b.op("ScaleUpCharacter", &CharacterBarController::ScaleUpCharacter);
    b.op("ScaleDownCharacter", &CharacterBarController::ScaleDownCharacter);
    b.op("SetPanelRelatedSettings", &CharacterBarController::SetPanelRelatedSettings);
    b.op("CalculatePositionsData", &CharacterBarController::CalculatePositionsData);
}

STAGE_REGISTER(CharacterBarController)
PLAYHOUSE_STATICS(CharacterBarController, CharacterBarController::instance)

/*
 * Lets the user drag the main camera over a background, and runs a camera tour that ends by
 * unlocking the drag. onStart locks the view and computes the allowed camera range. Each frame
 * onUpdate polls the pointer: a press stores a start pixel and a start camera position, and later
 * frames place the camera from that pair, clamped to the range. CameraAnimation chains its moves
 * through tween callbacks, and the last one sets the buttons by their stored keys and clears the
 * shared lock `stop`. While `ready_` is false there is no valid range and the pointer is not
 * polled.
 */
#include "game/scenery/CameraController1.h"

#include "engine/content/describe.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/GameStatics.h"
#include "game/scenery/CameraPan.h"

void CameraController1::onCreate() {
    instance = this;
    isTouchEnabled = true;
}

void CameraController1::onStart() {
    stage::Runtime& rt = runtime();
    // Buttons that are already unlocked wait, switched off, until the tour has shown the scene.
    for (const auto& ref : myButtons) {
        stage::SceneObject* button = ref.get();
        if (!button) continue;
        bool missing = false;
        const stage::SceneObject* key = keyObject(*button, missing);
        // A stored 1 means the key is unlocked, and just those buttons are switched off here.
        // Buttons without a key object are left as they are; finishTour later sets every listed
        // button from isLocked.
        if (key && camera_pan::storedInt(rt, key->name) == 1) camera_pan::setButtonParts(*button, false);
    }
    // The lock is static and may still be false from an earlier tour, so each start has to set it
    // again.
    stop = true;
    // The camera and the background must be resolved before the range is computed, because
    // SetCameraRelatedSettings reads both references.
    myCamera = stage::Camera::main(rt);
    bgTransform = bg.get();
    SetCameraRelatedSettings();
}

void CameraController1::ChangeBg() { bgTransform = bg.get(); }

void CameraController1::SetCameraRelatedSettings() {
    // Recording the size here keeps onUpdate from taking the size this range was built for as a
    // new change.
    if (const stage::Camera* cam = myCamera.get()) screen_.take(cam->screenSize());
    camera_pan::ViewRange r;
    ready_ = camera_pan::viewRange(runtime(), myCamera.get(), bgTransform.get(),
                                   "CameraController1: the scene has no main camera, the view does not pan",
                                   "CameraController1: bg has no sprite renderer or is not set, the view does not pan", r);
    // On failure the old limits stay in their fields, but ready_ is now false, so onUpdate stops
    // before it reads the pointer.
    if (!ready_) return;
    minimum_CameraX = r.minX;
    maximum_CameraX = r.maxX;
    minimum_CameraY = r.minY;
    maximum_CameraY = r.maxY;
}

void CameraController1::onUpdate() {
    // This comes before the ready_ check so that a resize gives a failed range another attempt.
    // changed() stores the new size, so one resize is handled once.
    if (const stage::Camera* cam = myCamera.get(); cam && screen_.changed(cam->screenSize())) followScreenSize();
    if (!ready_) return;
    const stage::Input* in = runtime().system<stage::Input>();
    if (!in) return;
    switch (camera_pan::pointerChange(*in)) {
    case camera_pan::PointerChange::Pressed: OnTouchBegin(stage::Vec3(in->pointerPosition())); break;
    case camera_pan::PointerChange::Released: onTouchMove = false; break;
    // The camera moves only in frames with neither a press nor a release, so the press frame just
    // records where the drag starts.
    case camera_pan::PointerChange::Other: if (onTouchMove) OnTouchMoved(); break;
    }
}

void CameraController1::followScreenSize() {
    SetCameraRelatedSettings();
    stage::Camera* cam = myCamera.get();
    // A view the new range no longer allows would show past the background's edges.
    if (ready_ && cam)
        camera_pan::keepViewInRange(runtime(), *cam,
                                    {minimum_CameraX, maximum_CameraX, minimum_CameraY, maximum_CameraY}, true,
                                    onTouchMove, TouchStartingPosition, CameraStartingPostion);
}

void CameraController1::OnTouchBegin(stage::Vec3) {
    stage::Runtime& rt = runtime();
    const stage::Input* in = rt.system<stage::Input>();
    stage::Camera* cam = myCamera.get();
    if (!in || !cam) return;
    if (camera_pan::pointerOnUi(rt) || stop) return;
    const stage::Vec2 p = in->pointerPosition();
    // The touch start is in pixels and the camera start in world units. OnTouchMoved measures from
    // this fixed pair instead of adding up per-frame steps, so rounding errors do not build up
    // during a drag.
    TouchStartingPosition = {p.x, p.y, 0};
    CameraStartingPostion = cam->transform().position();
    onTouchMove = true;
}

void CameraController1::OnTouchMoved() {
    if (stop) return;
    const stage::Input* in = runtime().system<stage::Input>();
    stage::Camera* cam = myCamera.get();
    if (!in || !cam) return;
    const stage::Vec2 p = in->pointerPosition();
    currentTouchPosition = {p.x, p.y, 0};
    const stage::Vec2 d = camera_pan::pointerTravel(*cam, TouchStartingPosition, currentTouchPosition.xy());
    const float dx = d.x, dy = d.y;
    // Subtracting the travel makes the scene follow the finger: a drag 2 units right moves the
    // camera 2 units left. With a start x of 5, a maximum of 6 and a drag 3 units left, 5 - (-3) =
    // 8 is clamped to 6, and the finger has to come back 2 units before the view starts to leave
    // the edge.
    cam->transform().setPosition({stage::clamp(CameraStartingPostion.x - dx, minimum_CameraX, maximum_CameraX),
                                  stage::clamp(CameraStartingPostion.y - dy, minimum_CameraY, maximum_CameraY),
                                  camera_pan::kCameraZ});
}

void CameraController1::OnTouchEnded() { onTouchMove = false; }

// ---------------------------------------------------------------- tour

void CameraController1::CameraAnimation() {
    if (!myCamera.get()) {
        runtime().log.writeOnce("CameraController1: the scene has no main camera, no camera tour");
        return;
    }
    tourStep(1);
}

// Starts one move and returns. The tween's completion calls this method again with the next
// number, so a move begins only after the one before it has ended. A number outside 1 to 7 starts
// nothing.
void CameraController1::tourStep(int step) {
    stage::Camera* cam = myCamera.get();
    if (!cam) return;
    constexpr float z = camera_pan::kCameraZ;
    stage::Vec3 to;
    switch (step) {
    // The first move keeps the camera's present y, so the view slides sideways to the left edge
    // before step 2 takes it up to the corner.
    case 1: to = {minimum_CameraX, cam->transform().position().y, z}; break;
    case 2: to = {minimum_CameraX, maximum_CameraY, z}; break;
    case 3: to = {maximum_CameraX, maximum_CameraY, z}; break;
    case 4: to = {maximum_CameraX, minimum_CameraY, z}; break;
    case 5: to = {minimum_CameraX, minimum_CameraY, z}; break;
    case 6: to = {minimum_CameraX, 0, z}; break;
    case 7: to = {0, 0, z}; break;
    default: return;
    }
    // The tween may complete after this component is gone, so the callback holds a Ref and checks
    // it rather than using `this`.
    stage::Ref<CameraController1> self(this);
    stage::moveTo(cam->object(), to, kTourStepSeconds).onComplete([self, step] {
        CameraController1* me = self.get();
        if (!me) return;
        if (step < 7)
            me->tourStep(step + 1);
        else
            me->finishTour();
    });
}

void CameraController1::finishTour() {
    for (const auto& ref : myButtons)
        if (stage::SceneObject* button = ref.get()) camera_pan::setButtonParts(*button, !isLocked(*button));
    stop = false;
}

// If a button's single child holds an object named "KeyA", the button is tied to the store entry
// "KeyA"; further objects beside that one are ignored. A null result has two meanings, told apart
// by `missing`: false when the button does not have exactly one child, true when that child is
// empty.
const stage::SceneObject* CameraController1::keyObject(const stage::SceneObject& button, bool& missing) const {
    missing = false;
    if (button.transform().childCount() != 1) return nullptr;
    const stage::Transform* keyHolder = button.transform().child(0);
    if (keyHolder->childCount() == 0) {
        missing = true;
        return nullptr;
    }
    return &keyHolder->child(0)->object();
}

bool CameraController1::isLocked(const stage::SceneObject& button) {
    bool missing = false;
    const stage::SceneObject* key = keyObject(button, missing);
    if (missing) {
        // Without an object to name the key, the key reads as missing (0): the button is locked.
        runtime().log.writeOnce("CameraController1: button " + button.name +
                                           " has one child but no key object under it; it stays locked");
        return true;
    }
    // A button that is not tied to a key counts as unlocked, so finishTour switches it on.
    if (!key) return false;
    return camera_pan::storedInt(runtime(), key->name) != 1;
}

template <class B> void CameraController1::describe(B& b) {
    b.field("myCanvas", &CameraController1::myCanvas);
    b.field("bg", &CameraController1::bg);
    b.field("myButtons", &CameraController1::myButtons);
    b.state("isTouchEnabled", &CameraController1::isTouchEnabled);
    b.state("myCamera", &CameraController1::myCamera);
    // `stop` belongs to the class and not to an object, so it is exposed through a getter and a
    // setter instead of a member pointer. The word `template` is needed because the type of b
    // depends on B.
    b.template stateProperty<bool>(
        "stop", [](const CameraController1&) { return CameraController1::stop; },
        [](CameraController1&, const bool& v) { CameraController1::stop = v; });
    b.state("minimum_CameraX", &CameraController1::minimum_CameraX);
    b.state("minimum_CameraY", &CameraController1::minimum_CameraY);
    b.state("maximum_CameraX", &CameraController1::maximum_CameraX);
    b.state("maximum_CameraY", &CameraController1::maximum_CameraY);
    b.state("TouchStartingPosition", &CameraController1::TouchStartingPosition);
    b.state("currentTouchPosition", &CameraController1::currentTouchPosition);
    b.state("CameraStartingPostion", &CameraController1::CameraStartingPostion);
    b.state("bgTransform", &CameraController1::bgTransform);
    b.state("onTouchMove", &CameraController1::onTouchMove);
    b.state("currentFingerID", &CameraController1::currentFingerID);
    b.op("ChangeBg", &CameraController1::ChangeBg);
    b.op("SetCameraRelatedSettings", &CameraController1::SetCameraRelatedSettings);
    b.op("OnTouchMoved", &CameraController1::OnTouchMoved);
    b.op("OnTouchEnded", &CameraController1::OnTouchEnded);
    b.op("CameraAnimation", &CameraController1::CameraAnimation);
}

STAGE_REGISTER(CameraController1)
PLAYHOUSE_STATICS(CameraController1, CameraController1::instance, CameraController1::stop)

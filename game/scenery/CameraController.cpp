/*
 * Turns pointer movement into a horizontal camera position held inside a range taken from the
 * background. onStart finds the camera and background and computes the range, and onUpdate then
 * sends presses and moves to the touch methods. A pan is always worked out from the two starting
 * points stored at the press, not from the previous frame, so clamping at an edge adds up no
 * error. While ready_ is false the pointer is ignored, but screen size changes are still followed.
 */
#include "game/scenery/CameraController.h"

#include "engine/content/describe.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "game/core/GameStatics.h"
#include "game/core/MainScript.h"
#include "game/scenery/CameraPan.h"

void CameraController::onCreate() {
    instance = this;
    isTouchEnabled = true;
}

void CameraController::onStart() {
    myCamera = stage::Camera::main(runtime());
    // The background has to be taken first, because the range is computed from it.
    ChangeBg();
    SetCameraRelatedSettings();
}

void CameraController::onDestroy() {
    // A tap activity frees the lock when its clip or its finger ends; a room left before
    // that (a way on tapped while the swing still rides) would leave the next room unpannable.
    stop = false;
}

// The range is not recomputed here, so SetCameraRelatedSettings must follow for a new background
// to count. Without a dispatcher the background becomes null.
void CameraController::ChangeBg() {
    MainScript* dispatcher = MainScript::instance.get();
    bgTransform = dispatcher ? dispatcher->bgTransform.get() : nullptr;
}

void CameraController::SetCameraRelatedSettings() {
    // The size is recorded before the range is tried, so a failed attempt is not repeated every
    // frame for the same screen.
    if (const stage::Camera* cam = myCamera.get()) screen_.take(cam->screenSize());
    camera_pan::ViewRange r;
    ready_ = camera_pan::viewRange(runtime(), myCamera.get(), bgTransform.get(),
                                   "CameraController: the scene has no main camera, the view does not pan",
                                   "CameraController: no background with a sprite renderer (MainScript.bgTransform), "
                                   "the view does not pan",
                                   r);
    // On failure the old limits stay stored, but ready_ keeps onUpdate from using them.
    if (!ready_) return;
    minimum_CameraX = r.minX;
    maximum_CameraX = r.maxX;
}

void CameraController::onUpdate() {
    // This stands before the ready_ test so that a resize gives a controller without a range
    // another attempt.
    if (const stage::Camera* cam = myCamera.get(); cam && screen_.changed(cam->screenSize())) followScreenSize();
    if (!ready_) return;
    const stage::Input* in = runtime().system<stage::Input>();
    if (!in) return;
    switch (camera_pan::pointerChange(*in)) {
    case camera_pan::PointerChange::Pressed: OnTouchBegin(stage::Vec3(in->pointerPosition())); break;
    case camera_pan::PointerChange::Released: onTouchMove = false; break;
    // Other also covers frames without a press, so onTouchMove decides whether there is a pan to
    // continue.
    case camera_pan::PointerChange::Other: if (onTouchMove) OnTouchMoved(); break;
    }
}

void CameraController::followScreenSize() {
    // The range has to be renewed before the camera is fitted into it. The pan flag and both
    // starting points are handed over too, as a running pan depends on them.
    SetCameraRelatedSettings();
    stage::Camera* cam = myCamera.get();
    // A view the new range no longer allows would show past the background's edges.
    if (ready_ && cam)
        camera_pan::keepViewInRange(runtime(), *cam, {minimum_CameraX, maximum_CameraX, 0, 0}, false, onTouchMove,
                                    TouchStartingPosition, CameraStartingPostion);
}

void CameraController::OnTouchBegin(stage::Vec3) {
    stage::Runtime& rt = runtime();
    const stage::Input* in = rt.system<stage::Input>();
    stage::Camera* cam = myCamera.get();
    if (!in || !cam) return;
    // A press refused here starts no pan later either, even if the lock is freed while the finger
    // is still down.
    if (camera_pan::pointerOnUi(rt) || stop) return;
    const stage::Vec2 p = in->pointerPosition();
    TouchStartingPosition = {p.x, p.y, 0};
    CameraStartingPostion = cam->transform().position();
    onTouchMove = true;
}

void CameraController::OnTouchMoved() {
    // The lock only pauses a running pan: onTouchMove stays set, so movement continues from the
    // same starting points once it is freed before the release.
    if (stop) return;
    const stage::Input* in = runtime().system<stage::Input>();
    stage::Camera* cam = myCamera.get();
    if (!in || !cam) return;
    const stage::Vec2 p = in->pointerPosition();
    currentTouchPosition = {p.x, p.y, 0};
    // The camera moves against the finger. From a starting x of 1, a travel of 2 to the right puts
    // it at -1, or at the minimum if that is higher.
    const float dx = camera_pan::pointerTravel(*cam, TouchStartingPosition, currentTouchPosition.xy()).x;
    stage::Transform& t = cam->transform();
    t.setPosition({stage::clamp(CameraStartingPostion.x - dx, minimum_CameraX, maximum_CameraX), t.position().y,
                   camera_pan::kCameraZ});
}

// onUpdate clears the flag itself on release; this is the entry for callers by name or from
// outside.
void CameraController::OnTouchEnded() { onTouchMove = false; }

template <class B> void CameraController::describe(B& b) {
    b.field("myCanvas", &CameraController::myCanvas);
    b.state("isTouchEnabled", &CameraController::isTouchEnabled);
    b.state("myCamera", &CameraController::myCamera);
    // stop is static and has no member pointer to an instance field, so it is exposed through a
    // getter and a setter.
    b.template stateProperty<bool>(
        "stop", [](const CameraController&) { return CameraController::stop; },
        [](CameraController&, const bool& v) { CameraController::stop = v; });
    b.state("minimum_CameraX", &CameraController::minimum_CameraX);
    b.state("maximum_CameraX", &CameraController::maximum_CameraX);
    b.state("TouchStartingPosition", &CameraController::TouchStartingPosition);
    b.state("currentTouchPosition", &CameraController::currentTouchPosition);
    b.state("CameraStartingPostion", &CameraController::CameraStartingPostion);
    b.state("bgTransform", &CameraController::bgTransform);
    b.state("onTouchMove", &CameraController::onTouchMove);
    b.state("currentFingerID", &CameraController::currentFingerID);
    b.op("ChangeBg", &CameraController::ChangeBg);
    b.op("SetCameraRelatedSettings", &CameraController::SetCameraRelatedSettings);
    b.op("OnTouchMoved", &CameraController::OnTouchMoved);
    b.op("OnTouchEnded", &CameraController::OnTouchEnded);
}

STAGE_REGISTER(CameraController)
PLAYHOUSE_STATICS(CameraController, CameraController::instance, CameraController::stop)

#include "game/scenery/CameraController.h"

#include "engine/content/describe.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"
#include "game/core/MainScript.h"
#include "game/scenery/CameraPan.h"

using camera_pan::clampTo;

void CameraController::onCreate() {
    instance = this;
    isTouchEnabled = true;
}

void CameraController::onStart() {
    myCamera = stage::Camera::main(runtime());
    ChangeBg();
    SetCameraRelatedSettings();
}

void CameraController::ChangeBg() {
    MainScript* dispatcher = MainScript::instance.get();
    bgTransform = dispatcher ? dispatcher->bgTransform.get() : nullptr;
}

void CameraController::SetCameraRelatedSettings() {
    stage::Runtime& rt = runtime();
    ready_ = false;
    stage::Camera* cam = myCamera.get();
    stage::Vec3 b, size;
    if (!cam) {
        camera_pan::logOnce(rt, "CameraController: the scene has no main camera, the view does not pan");
        return;
    }
    if (!camera_pan::backgroundExtent(bgTransform.get(), b, size)) {
        camera_pan::logOnce(rt, "CameraController: no background with a sprite renderer (MainScript.bgTransform), "
                                "the view does not pan");
        return;
    }
    const float s = cam->orthographicSize;
    const stage::Vec2 screen = cam->screenSize();
    const float halfWidth = s * screen.x / screen.y;
    minimum_CameraX = b.x + size.x * -0.5f + halfWidth;
    maximum_CameraX = b.x + size.x * 0.5f - halfWidth;
    ready_ = true;
}

void CameraController::onUpdate() {
    if (!ready_) return;
    const stage::Input* in = runtime().system<stage::Input>();
    if (!in) return;
    if (in->pointerPressed()) {
        const stage::Vec2 p = in->pointerPosition();
        OnTouchBegin(stage::Vec3(p.x, p.y, 0));
    } else if (in->pointerReleased()) {
        onTouchMove = false;
    } else if (onTouchMove) {
        OnTouchMoved();
    }
}

void CameraController::OnTouchBegin(stage::Vec3) {
    stage::Runtime& rt = runtime();
    const stage::Input* in = rt.system<stage::Input>();
    stage::Camera* cam = myCamera.get();
    if (!in || !cam) return;
    if (camera_pan::pointerOnUi(rt) || stop) return;
    const stage::Vec2 p = in->pointerPosition();
    TouchStartingPosition = {p.x, p.y, 0};
    CameraStartingPostion = cam->transform().position();
    onTouchMove = true;
}

void CameraController::OnTouchMoved() {
    if (stop) return;
    const stage::Input* in = runtime().system<stage::Input>();
    stage::Camera* cam = myCamera.get();
    if (!in || !cam) return;
    const stage::Vec2 p = in->pointerPosition();
    currentTouchPosition = {p.x, p.y, 0};
    const stage::Vec3 now = cam->screenToWorldPoint(currentTouchPosition.xy());
    const stage::Vec3 start = cam->screenToWorldPoint(TouchStartingPosition.xy());
    const float dx = now.x - start.x;
    stage::Transform& t = cam->transform();
    t.setPosition({clampTo(CameraStartingPostion.x - dx, minimum_CameraX, maximum_CameraX), t.position().y,
                   camera_pan::kCameraZ});
}

void CameraController::OnTouchEnded() { onTouchMove = false; }

template <class B> void CameraController::describe(B& b) {
    b.field("myCanvas", &CameraController::myCanvas);
    b.field("isTouchEnabled", &CameraController::isTouchEnabled);
    b.field("myCamera", &CameraController::myCamera);
    b.template property<bool>(
        "stop", [](const CameraController&) { return CameraController::stop; },
        [](CameraController&, const bool& v) { CameraController::stop = v; });
    b.field("minimum_CameraX", &CameraController::minimum_CameraX);
    b.field("maximum_CameraX", &CameraController::maximum_CameraX);
    b.field("TouchStartingPosition", &CameraController::TouchStartingPosition);
    b.field("currentTouchPosition", &CameraController::currentTouchPosition);
    b.field("CameraStartingPostion", &CameraController::CameraStartingPostion);
    b.field("bgTransform", &CameraController::bgTransform);
    b.field("onTouchMove", &CameraController::onTouchMove);
    b.field("currentFingerID", &CameraController::currentFingerID);
    b.op("ChangeBg", &CameraController::ChangeBg);
    b.op("SetCameraRelatedSettings", &CameraController::SetCameraRelatedSettings);
    b.op("OnTouchMoved", &CameraController::OnTouchMoved);
    b.op("OnTouchEnded", &CameraController::OnTouchEnded);
}

STAGE_REGISTER(CameraController)

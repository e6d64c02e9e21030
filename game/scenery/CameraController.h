#pragma once
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/math.h"
#include "game/scenery/CameraPan.h"

namespace stage {
class Camera;
class SceneObject;
} // namespace stage

// Pans the main camera horizontally while the primary pointer slides over empty background,
// never showing anything beyond the background's left and right edges. It reads the pointer
// itself every frame and obeys the shared camera lock `stop`.
class CameraController : public stage::Behaviour {
public:
    // The controller of the scene created last; none once its object is gone.
    static inline stage::Ref<CameraController> instance;
    // Not read.
    stage::Ref<stage::SceneObject> myCanvas;
    // The shared camera lock: while true the view does not pan and no pan starts. Set by
    // whoever owns the finger (the item mover, tap activities, closets, the character bar).
    // It goes with the room: when the controller's object is destroyed (the room is left),
    // the lock is freed, since an activity cut short by the change never frees it.
    static inline bool stop = false;
    // Range of the camera's world x (world units), computed on start and again
    // whenever the screen changes size (the camera is then brought inside the new range).
    float minimum_CameraX = 0;
    float maximum_CameraX = 0;

    // Takes the background from the room's touch dispatcher (MainScript::instance->bgTransform).
    void ChangeBg();
    // Computes the range from the background's sprite bounds, the camera's orthographic
    // size and the screen's aspect ratio.
    void SetCameraRelatedSettings();
    // Starts a pan at the current pointer position, unless the pointer is over the UI, a UI
    // element is selected or `stop` is set. The argument is not used.
    void OnTouchBegin(stage::Vec3 mousePosition);
    // Moves the camera so the scene follows the finger's offset from its touch-down point,
    // x clamped to the range, z -10. Nothing while `stop` is set.
    void OnTouchMoved();
    // Ends the pan.
    void OnTouchEnded();

    // True while a pan is in progress.
    bool panning() const { return onTouchMove; }

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

    template <class B> static void describe(B& b);

private:
    // The screen changed size: a new range, the camera kept inside it.
    void followScreenSize();
    bool isTouchEnabled = false;
    stage::Ref<stage::Camera> myCamera;
    stage::Vec3 TouchStartingPosition{};
    stage::Vec3 currentTouchPosition{};
    stage::Vec3 CameraStartingPostion{};
    stage::Ref<stage::SceneObject> bgTransform;
    bool onTouchMove = false;
    int currentFingerID = 0;
    bool ready_ = false;
    camera_pan::ScreenWatch screen_;
};

#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/math.h"
#include "game/scenery/CameraPan.h"

namespace stage {
class Camera;
class SceneObject;
} // namespace stage

// Pans the main camera horizontally and vertically within the background `bg` while the
// primary pointer slides over it, under its own lock `stop`. It starts locked: the scene
// runs the introductory tour (CameraAnimation), and at the tour's end the scene's buttons
// are switched on or off by the keys they are tied to and the view is unlocked.
//
// A button of myButtons is locked when its object has exactly one child and the integer kept
// in the persistent store under the name of that child's first child is not 1.
class CameraController1 : public stage::Behaviour {
public:
    // The controller of the scene created last; none once its object is gone.
    static inline stage::Ref<CameraController1> instance;
    // Not read.
    stage::Ref<stage::SceneObject> myCanvas;
    // The background (it carries a sprite renderer).
    stage::Ref<stage::SceneObject> bg;
    // The scene's buttons; each has an animator and may have a UI button and a 2D collider.
    std::vector<stage::Ref<stage::SceneObject>> myButtons;
    // This controller's lock: while true the view does not pan and no pan starts. Set on
    // start, cleared when the tour ends.
    static inline bool stop = false;
    // Range of the camera's world x and y (world units), computed on start and again
    // whenever the screen changes size (the camera is then brought inside the new range).
    float minimum_CameraX = 0;
    float minimum_CameraY = 0;
    float maximum_CameraX = 0;
    float maximum_CameraY = 0;

    // Seconds each of the tour's seven camera moves lasts.
    static constexpr float kTourStepSeconds = 1.f;

    // Takes the background from `bg`.
    void ChangeBg();
    // Computes the range from the background's sprite bounds, the camera's orthographic
    // size (half the view height) and the screen's aspect ratio.
    void SetCameraRelatedSettings();
    // Starts a pan at the current pointer position, unless the pointer is over the UI, a UI
    // element is selected or `stop` is set. The argument is not used.
    void OnTouchBegin(stage::Vec3 mousePosition);
    // Moves the camera so the scene follows the finger's offset from its touch-down point,
    // x and y clamped to the range, z -10. Nothing while `stop` is set.
    void OnTouchMoved();
    // Ends the pan.
    void OnTouchEnded();
    // The tour: seven 1 s moves of the camera, each after the previous one: to the left edge,
    // the top-left, top-right, bottom-right and bottom-left corners, the left edge at y 0 and
    // the origin. At its end the buttons are set by their keys and `stop` is cleared.
    void CameraAnimation();

    // True when `button` counts as locked (see the class comment).
    bool isLocked(const stage::SceneObject& button);
    bool panning() const { return onTouchMove; }

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

    template <class B> static void describe(B& b);

private:
    // The screen changed size: a new range, the camera kept inside it.
    void followScreenSize();
    void tourStep(int step);
    void finishTour();
    // The store key a button is tied to, or null when it does not have exactly one child.
    // Sets `missing` when that child has no child to name the key.
    const stage::SceneObject* keyObject(const stage::SceneObject& button, bool& missing) const;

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

#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/event.h"
#include "engine/scene/handle.h"
#include "engine/scene/math.h"

namespace stage {
class Button;
class Camera;
class SceneObject;
class SpriteRenderer;
class Transform;
} // namespace stage
class CharacterManager;

// The panel of characters at the bottom of a house view, a child of the main camera. While
// closed it lies below the background's bottom edge, inactive, its characters shrunk. The
// toggle button opens it: the bar slides up by its height and the camera down by the same
// height (0.8 s), the characters grow to their bar size and may be dragged (a locked one
// only once its key is 1). A finger that starts on the bar scrolls it sideways within its
// limits; a character dragged over it opens a gap at the nearest standing point; a
// character let go over it goes back into the nearest free standing point; any other item
// let go over it is sent home.
class CharacterBarController : public stage::Behaviour {
public:
    // The bar of the scene created last; none once its object is gone.
    static inline stage::Ref<CharacterBarController> instance;

    // When set at start, the bar sprite is resized once to the view's width (so it cannot
    // scroll); then cleared.
    bool isScrollingOff = false;
    // True once the open movement has finished; false once the close movement has.
    bool isCharacterPanelOpen = false;
    // When set, the standing points are the bar's direct children, taken at start.
    bool isAutoGetStandingPoints = false;
    // The bar's slots, left to right; each holds at most one character as its only child.
    std::vector<stage::Ref<stage::SceneObject>> arrayOfStandingPoints;
    // Uniform scale of a character standing in the open / the closed bar.
    float CharacterScalingUpFactor = 0.7f;
    float CharacterScalingDownFactor = 0.1f;
    // When set, each character standing in the bar at start keeps its bar size in the room
    // (its originalScale becomes the up factor).
    bool MakeScalingUpFactor_CharacterScale = false;
    // The toggle button (a UI button) and its local y while the bar is closed / open
    // (canvas units).
    stage::Ref<stage::SceneObject> characterPanelTransform;
    float ButtonYPositionWithHiddenPanel = 0;
    float ButtonYPositionWithShowingPanel = 0;
    // Marks shown while the bar can scroll further left / right.
    stage::Ref<stage::SceneObject> leftButton;
    stage::Ref<stage::SceneObject> rightButton;
    // The bar's own sprite renderer: its world bounds are the bar's area.
    stage::Ref<stage::SpriteRenderer> myBarRenderer;
    // A scroll that began on the bar, or a character drag over it, is in progress.
    bool onTouchMove = false;

    // Seconds of the open and close movements; seconds a neighbour takes to step aside.
    static constexpr float kMoveSeconds = 0.8f;
    static constexpr float kStepAsideSeconds = 0.25f;

    // ---- Touch (subscribed to MainScript's events while enabled)
    // Begins a scroll when the touch (screen pixels) lands on the bar.
    void OnTouchBegin(stage::Vec3 mousePosition);
    // Scrolls the bar, or opens a gap for a character dragged over it.
    void OnTouchMoved();
    // Ends a scroll; takes a character let go over the bar back into a free standing
    // point, or sends any other item let go over it home.
    void OnTouchEnded();

    // ---- Panel
    // The toggle's click: a drag in progress is let go first, then the bar opens or closes.
    void PanelButtonFunction();
    void OpenPanel();
    void ClosePanel();
    // Characters in the bar grow to the up factor, hide their hands and own placing area /
    // shrink to the down factor, in 0.8 s.
    void ScaleUpCharacter();
    void ScaleDownCharacter();
    // Puts the bar just below the background's bottom edge (the view's, for a background
    // taller than the view) and takes its scroll limits;
    // with isScrollingOff, widens or narrows the bar to the view first.
    void SetPanelRelatedSettings();
    // Takes the closed positions of the bar and the camera.
    void CalculatePositionsData();

    // ---- Standing points
    // Index of the standing point nearest to `t` (lowest on ties; 0 for an empty list).
    int FindTheNearestChildPoint(stage::Transform& t);
    // The same among free points; an occupied point counts as 100 world units away, so 0
    // when every point is taken.
    int FindTheNearestChild_WithoutParent(stage::Transform& t);
    // The standing point at `index`, or null.
    stage::Transform* standingPoint(int index) const;
    // Whether the world point lies inside the bar's area.
    bool contains(stage::Vec3 worldPoint) const;
    // The character standing on point `index`, or null.
    CharacterManager* characterAt(int index) const;

    // The bar's scroll limits (its local x), taken by SetPanelRelatedSettings.
    float minimumX() const { return minimum_CameraX; }
    float maximumX() const { return maximum_CameraX; }
    bool stopped() const { return stop; }

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void onDestroy() override;

    template <class B> static void describe(B& b);

private:
    void SetArrows();
    void makeRoomFor(stage::SceneObject& character);
    void takeBack(stage::SceneObject& character);
    void setButtonClickable(bool on);
    // The world point under a screen point (pixels), z 0.
    stage::Vec3 worldPoint(stage::Vec2 screen) const;
    stage::Vec3 pointerScreen() const;
    float panelWidth() const;

    stage::Ref<stage::Button> characterPanelButton;
    stage::Ref<stage::Camera> myCamera;
    bool stop = true;
    stage::Vec3 location{};
    float panelHeight = 0;
    float originalPositionY = 0;
    float cameraInitPositionY = 0;
    float minimum_CameraX = 0;
    float maximum_CameraX = 0;
    stage::Vec3 TouchStartingPosition{};
    stage::Vec3 currentTouchPosition{};
    stage::Vec3 PanelStartingPostion{};

    std::vector<stage::Subscription> touchEvents_;
    stage::Subscription buttonClick_;
    // Whether this bar holds the camera lock, so that its end does not leave it set.
    bool holdsCameraLock_ = false;
};

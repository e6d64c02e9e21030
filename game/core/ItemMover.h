#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/event.h"
#include "engine/scene/handle.h"
#include "engine/scene/math.h"
#include "engine/scene/scene_object.h"
#include "engine/time/sequence.h"

namespace stage {
class Camera;
class Collider2D;
} // namespace stage
class Interactable;

// The room's tap-and-drag controller. On a touch begin it picks the topmost pickable object
// under the finger and starts its tap activity, or lifts a draggable Interactable into the
// drag layer; while the touch moves the lifted item follows the finger, kept within half the
// background's height of the camera and scaled by its height; 0.05 s after the touch ends it
// hands the item to its drop resolution and releases the camera lock. Only the finger that
// lifted an item moves it; a touch the system takes away ends as a release.
class ItemMover : public stage::Behaviour {
public:
    // The item mover of the scene created last; none once its object is gone.
    static inline stage::Ref<ItemMover> instance;

    float TopYLimit = 0;
    // World height (world units) at and below which a dragged item reaches maxScaling.
    float BottomYLimit = -2;
    // Uniform scale of a dragged item at world height 0 and above / at BottomYLimit and below.
    float minScaling = 0.4f;
    float maxScaling = 1;

    // The item being dragged; none when no drag is in progress or once its object is gone.
    static inline stage::Ref<stage::SceneObject> selectedItem;
    // World position of the selected item when it was lifted.
    static inline stage::Vec3 previousPosition{0, 0, 0};
    // While true touch begins are ignored: from a drag start until 0.05 s after its end.
    bool stop = false;
    // The object whose tap activity the current touch started, for the stop at touch end.
    stage::Ref<stage::SceneObject> tappedItem;

    // The pick radius around the finger, world units.
    static constexpr float kPickRadius = 0.1f;
    // Game seconds between a touch end and the drop.
    static constexpr float kDropDelay = 0.05f;

    // Touch handlers, subscribed to MainScript's events while enabled. mosPos is the screen
    // position in pixels (from the top-left corner, y down).
    void OnTouchBegin(stage::Vec3 mosPos);
    void OnTouchMoved();
    void OnTouchEnded();
    // The timed sequence that finishes a touch: after kDropDelay game seconds, drops the
    // selected item (EndAction, then InteractedWith) and clears both locks.
    stage::Sequence X();
    // Sets the uniform local scale of `objectToScale` from its world height:
    // minScaling at y >= 0, maxScaling at y <= BottomYLimit, linear in between.
    void ChangeMyScaleAccordingToWorld(stage::Transform& objectToScale) const;

    // The object a touch at `worldPoint` picks: of the colliders within kPickRadius, in the
    // order the physics query lists them, the first whose object has a SortOrderScript with
    // the strictly highest GetHighestSortingOrder (above -100). Null when none counts.
    // Has no side effects and allocates nothing once its scratch list has grown.
    stage::SceneObject* FindPickTarget(stage::Vec2 worldPoint);
    // The same rank rule over hits already found.
    static stage::SceneObject* TopmostPickable(const std::vector<stage::Collider2D*>& hits);

    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onDisable() override;
    void onDestroy() override;

    template <class B> static void describe(B& b);

private:
    void StartDrag(stage::SceneObject& item, Interactable& interactable);
    void SetPlacingAreaColliders(stage::SceneObject& item, bool on);
    stage::Camera* camera();
    bool pointerWorld(stage::Vec3& out);

    stage::Ref<stage::Camera> myCamera;
    stage::Vec3 location{};
    stage::Vec3 offset{};
    stage::Vec3 curScreenPoint{};
    stage::Vec3 curPosition{};
    float screenMaxHeight = 0;

    std::vector<stage::Collider2D*> hits_;
    // The subscriptions to MainScript's touch events, held while enabled; they end with
    // this mover, also in a run torn down without hooks.
    std::vector<stage::Subscription> touchEvents_;
    // Counts the touches this mover took; a pending drop step of an older touch leaves the
    // item a newer touch carries, and the locks, alone.
    std::uint64_t touchSerial_ = 0;
    // The touch that lifted the selected item is still down (only it moves the item).
    bool holding_ = false;
};

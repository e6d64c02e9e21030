#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/math.h"

namespace stage {
class Collider2D;
class SceneObject;
struct AudioClip;
struct Sprite;
} // namespace stage

// Whether a locker stands open or closed.
enum class lockerState : std::int32_t { open = 0, close = 1 };

// A cupboard, drawer or box holding placing areas with items in them. Closed, the items
// inside cannot be dragged and the areas' colliders are off (hidden too with
// isToHideAlsoWhenClosed); a tap opens it, shows the open look (its own sprite, or the open
// state object when it has no sprite renderer), reshapes its own box collider and frees the
// items 0.1 s later; the next tap closes it again. It starts closed.
class LockerObject : public stage::Behaviour {
public:
    // The colliders of the placing areas inside (each object carries a PlacingObjectData).
    std::vector<stage::Ref<stage::Collider2D>> arrayOfAreaUnderConsidration;
    // Closed, also make each area's object inactive, hiding the items in it.
    bool isToHideAlsoWhenClosed = false;
    // Looks of the sprite variant (a sprite renderer on the locker's own object).
    std::shared_ptr<stage::Sprite> openStateImage;
    std::shared_ptr<stage::Sprite> closeStateImage;
    // Looks of the object variant (no sprite renderer on the locker's own object).
    stage::Ref<stage::SceneObject> openStateObject;
    stage::Ref<stage::SceneObject> closeStateObject;
    // Offset and size of the locker's own box collider when open / closed, local units.
    stage::Vec2 openOffset{};
    stage::Vec2 openSize{};
    stage::Vec2 closeOffset{};
    stage::Vec2 closeSize{};
    std::shared_ptr<stage::AudioClip> openingSound;
    std::shared_ptr<stage::AudioClip> closingSound;

    // The state; writing it shows that state at once (no sound).
    lockerState CurrentState() const { return currentState; }
    void setCurrentState(lockerState state);

    // Tap guard, then opens (with openingSound) or closes (with closingSound).
    void StartActivity();
    // Releases the camera lock.
    void StopActivity();
    // Open look (sprite one sorting order up), open collider shape, then UnlockObjects.
    void OpenTheLocker();
    // LockObjects, closed look (sprite one sorting order down), closed collider shape.
    void CloseTheLocker();
    // Makes every item in the areas undraggable, then turns the areas' colliders off (and
    // hides the areas with isToHideAlsoWhenClosed).
    void LockObjects();
    // Turns the areas' colliders on (and shows the areas), and in 0.1 s game time calls
    // ActivateButtons.
    void UnlockObjects();
    // While the locker is open, makes every item in the areas draggable, whatever its flag
    // was before the locker closed; a locker closed again meanwhile keeps its items locked.
    void ActivateButtons();

    void onStart() override;

    template <class B> static void describe(B& b);

private:
    // Sets isAllowToDrag on the items of every area: with points, every active Interactable
    // in the area's subtree; without, the Interactable of each direct child.
    void setItemsDraggable(bool on);
    void setColliderShape(stage::Vec2 offset, stage::Vec2 size);
    void reportOnce(const char* what);

    lockerState currentState = lockerState::close;
    bool toldMissing_ = false;
};

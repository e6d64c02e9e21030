#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace stage {
class Collider2D;
class SceneObject;
} // namespace stage
class Interactable;

// The room's interaction lock. It lists the room's interactive things (tap targets,
// draggable items, characters, UI buttons, lockers, UI images) as the scene gives them;
// DisableInteractiveItems switches them all off and remembers which were off already, and
// EnableInteractiveItems switches back on only what it switched off.
//
// Locks nest: each Disable is matched by one Enable, and only the Enable that releases the
// outermost lock switches things back on, restoring the state from before the outermost
// lock. An Enable with no lock held changes nothing, so nothing that another behaviour
// switched off (a locked item, a collider of a running show) is ever turned on by it.
//
// While the lock is held, the room's own behaviours switch the listed things through
// setTapCollider and setDraggable: a show that ends or a pour that finishes under the lock
// leaves its tap area and its item off, and the unlock turns them on.
class EnableDisableItems : public stage::Behaviour {
public:
    // The lock of the scene created last; none once its object is gone.
    static inline stage::Ref<EnableDisableItems> instance;

    // Objects with a 2D collider (tap targets): the collider is switched.
    std::vector<stage::Ref<stage::SceneObject>> tapObject;
    // Draggable items and characters (each with an Interactable): isAllowToDrag is switched.
    std::vector<stage::Ref<stage::SceneObject>> dragObject;
    std::vector<stage::Ref<stage::SceneObject>> characterObject;
    // Objects with a LockerObject: the behaviour is switched (a disabled locker refuses taps).
    std::vector<stage::Ref<stage::SceneObject>> lockers;
    // UI buttons (a Button and an image): interactable flag and visibility are switched. An
    // entry tagged "lock" is a lock icon on a button; "RewardedVideoButton" is also hidden;
    // an entry tagged "DropDownButton" shows again at every unlock.
    std::vector<stage::Ref<stage::SceneObject>> buttons;
    // UI elements hidden while locked: the active flag is switched.
    std::vector<stage::Ref<stage::SceneObject>> uiImages;
    // Also switch the room's horizontal camera controller (CameraController::instance).
    bool hasCameraController = false;
    // Switch the device's multi-touch off when the scene starts.
    bool disableMutliTouch = false;

    // Takes the lock (see the class comment for nesting).
    void DisableInteractiveItems();
    // Releases one lock; the last release restores what the first lock switched off.
    void EnableInteractiveItems();

    // Locks taken and not yet released.
    int lockDepth() const { return lockDepth_; }

    // How a behaviour switches its own tap collider, or an item's isAllowToDrag, on or off.
    // Without a lock held, or for a thing that the scene's lock does not list (tapObject for
    // a collider, the object's first one; dragObject or characterObject for an item), the
    // change is made at once. While the lock is held, a listed thing stays off and the lock
    // keeps the change for its unlock instead: switched on, the unlock turns it on; switched
    // off, the unlock leaves it off.
    static void setTapCollider(stage::Collider2D& collider, bool on);
    static void setDraggable(Interactable& item, bool on);

    void onCreate() override;
    void onStart() override;

    template <class B> static void describe(B& b);

private:
    // Switches everything off; with `record`, first notes the indexes already off.
    void switchOff(bool record);
    void switchOn();
    void clearRecords();
    // Whether the lock is held and `object` is listed in `list`; its index then.
    int heldIndex(const std::vector<stage::Ref<stage::SceneObject>>& list, const stage::SceneObject& object) const;
    // Says once per list which entry lacks what the list switches.
    void reportMissing(const char* list, std::size_t index, const char* what);

    std::vector<int> tapObjectWhichAreFalse;
    std::vector<int> dragObjectWhichAreFalse;
    std::vector<int> characterObjectWhichAreFalse;
    std::vector<int> lockersObjectWhichAreDisabled;
    std::vector<int> buttonsWhichAreFalse;
    std::vector<int> uiImagesWhichAreFalse;
    int lockDepth_ = 0;
    std::vector<const char*> toldMissing_;
};

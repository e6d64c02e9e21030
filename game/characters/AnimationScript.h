#pragma once
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace stage { class SceneObject; }

// Locks and unlocks the rider of a ridden object during its ride, from the ride clip's
// animation events. It also switches the 2D collider of its own object on and off with
// itself.
class AnimationScript : public stage::Behaviour {
public:
    // The ridden object; its first child is the riding point, whose only child is the rider.
    stage::Ref<stage::SceneObject> skateBoard;

    // With exactly one rider, the rider may no longer / may again be dragged.
    void CheckCharacter();
    void CheckCharacter1();

    void onEnable() override;
    void onDisable() override;

    template <class B> static void describe(B& b);

private:
    void setRiderDraggable(bool on);
    void setCollider(bool on);
};

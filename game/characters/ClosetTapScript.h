#pragma once
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace stage { class SceneObject; }

// The tap target of a closet door, a tap activity of the item mover.
class ClosetTapScript : public stage::Behaviour {
public:
    // The object that carries the closet's ClosetScript.
    stage::Ref<stage::SceneObject> parentObject;

    // Holds the camera still for this touch and switches the closet open or closed.
    void StartActivity();
    void StopActivity();

    template <class B> static void describe(B& b);
};

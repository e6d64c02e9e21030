#pragma once
#include <memory>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace stage {
class SceneObject;
struct AudioClip;
} // namespace stage

// A closet that shows its open or its closed door picture; a tap on its door
// (ClosetTapScript) switches between them with a sound. It starts closed.
class ClosetScript : public stage::Behaviour {
public:
    stage::Ref<stage::SceneObject> openDoor;
    stage::Ref<stage::SceneObject> closeDoor;
    std::shared_ptr<stage::AudioClip> openClosetSound;
    std::shared_ptr<stage::AudioClip> closeClosetSound;

    // Open: shows openDoor, hides closeDoor and plays openClosetSound; closed: the reverse
    // with closeClosetSound. Each call switches.
    void ClosetState();
    bool opened() const { return isOpen; }

    template <class B> static void describe(B& b);

private:
    void setShown(stage::SceneObject* o, bool on);
    bool isOpen = false;
};

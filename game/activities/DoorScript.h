#pragma once
#include <memory>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace stage {
class SceneObject;
struct AudioClip;
} // namespace stage

// A door with an open and a closed look. Opening it shows the way on (`nextButton`), which
// becomes tappable 0.5 s later; closing it makes the way on untappable again. Each opening
// and closing reshapes the door's own box collider, its tap area, which is 2.54 x 5 local
// units before the first opening.
class DoorScript : public stage::Behaviour {
public:
    stage::Ref<stage::SceneObject> doorOpen;
    stage::Ref<stage::SceneObject> doorClose;
    // Made active when the door opens; its 2D collider is enabled 0.5 s later and disabled
    // when the door closes (the object stays active).
    stage::Ref<stage::SceneObject> nextButton;
    std::shared_ptr<stage::AudioClip> openSound;
    std::shared_ptr<stage::AudioClip> closeSound;
    // Selects the open door's tap area: a left door swings open to the left.
    bool isLeftDoor = false;

    // Opens or closes the door; sets the camera lock.
    void StartActivity();
    // Releases the camera lock.
    void StopActivity();
    // Enables the 2D collider of nextButton (0.5 s after an opening), unless the door has
    // been closed again meanwhile.
    void ActivateButton();

    bool IsOpen() const { return isDoorOpened; }

    void onStart() override;

    template <class B> static void describe(B& b);

private:
    void setColliderShape(float width, float height, float offsetX, float offsetY);
    bool isDoorOpened = false;
};

#pragma once
#include <memory>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace stage {
class SceneObject;
struct AudioClip;
} // namespace stage

// A clock whose hands keep turning clockwise, the hour hand at a twelfth of the minute
// hand's speed; a tap toggles between the normal and the fast speed. A clock with its own
// audio source ticks: it loops tickSound_ at the normal speed and fastTickSound_ at the fast.
class ClockScript : public stage::Behaviour {
public:
    stage::Ref<stage::SceneObject> hourHand;
    stage::Ref<stage::SceneObject> minuteHand;
    // Turning speed of the minute hand, degrees per second: normal and fast.
    float minuteHandSpeed = 0;
    float increaseSpeed = 0;
    // Optional ticking loops for the own audio source.
    std::shared_ptr<stage::AudioClip> tickSound_;
    std::shared_ptr<stage::AudioClip> fastTickSound_;

    // Plays the click, toggles the speed and sets the camera lock.
    void StartActivity();
    // Releases the camera lock.
    void StopActivity();

    // True while the fast speed is on.
    bool fast() const { return touchCount; }

    // Takes both hands' world angles.
    void onStart() override;
    // Shows the angles of the previous frame, then turns them on by this frame's time.
    void onUpdate() override;

    template <class B> static void describe(B& b);

private:
    void tick();
    bool stop = false;
    bool touchCount = false;
    // World angles about z of the minute and the hour hand, degrees.
    float z1 = 0;
    float z2 = 0;
};

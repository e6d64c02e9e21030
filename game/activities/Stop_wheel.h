#pragma once
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

class wheel_rotator;

// A tap that stops the scene's wheel (the first wheel_rotator found on start) or, when it
// is stopped, sets it spinning clockwise at 720 degrees per second.
class Stop_wheel : public stage::Behaviour {
public:
    // True while the wheel is stopped by a tap.
    bool is_stop = false;

    // The speed the second tap gives the wheel, degrees per second.
    static constexpr float kSpinSpeed = -720;

    // Plays the click, sets the camera lock, and stops or spins the wheel.
    void StartActivity();
    // Releases the camera lock.
    void StopActivity();

    void onStart() override;

    template <class B> static void describe(B& b);

private:
    stage::Ref<wheel_rotator> main_obj;
};

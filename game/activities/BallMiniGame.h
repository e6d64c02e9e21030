#pragma once
#include <memory>

#include "engine/scene/component.h"

namespace stage {
struct AudioClip;
}

// A ball that jumps once in place when tapped: one hop 2 world units high over 1 s, with its
// collider and animator off until it lands, so that nothing can pick it meanwhile.
class BallMiniGame : public stage::Behaviour {
public:
    std::shared_ptr<stage::AudioClip> ballSound;

    static constexpr float kJumpHeight = 2;  // world units
    static constexpr float kJumpTime = 1;    // seconds

    // Plays the bounce, sets the camera lock and starts the jump.
    void StartActivity();
    // Releases the camera lock.
    void StopActivity();

    bool jumping() const { return jumping_; }

    template <class B> static void describe(B& b);

private:
    void setParts(bool on);
    bool jumping_ = false;
};

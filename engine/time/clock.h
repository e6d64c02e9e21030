#pragma once
#include <cstdint>

namespace stage {

// Frame time. Game time is scaled by timeScale (0 stops it); unscaled time is real time as
// the frame loop sees it (the fixed --dt in headless runs). All values in seconds.
struct Clock {
    float deltaTime = 0;          // game seconds of the current frame
    float unscaledDeltaTime = 0;  // real seconds of the current frame
    float timeScale = 1;
    double time = 0;              // game seconds since start
    double unscaledTime = 0;      // real seconds since start
    std::uint64_t frameCount = 0;

    // Starts a frame of `realSeconds`.
    void advance(float realSeconds) {
        unscaledDeltaTime = realSeconds;
        deltaTime = realSeconds * (timeScale < 0 ? 0 : timeScale);
        time += deltaTime;
        unscaledTime += realSeconds;
        ++frameCount;
    }
};

} // namespace stage

/*
 * Loads a stored count at start and writes it back on every Count(), so no separate save step is
 * needed.
 */
#include "game/sample/SampleCounter.h"

#include "engine/content/describe.h"
#include "engine/device/install.h"
#include "engine/runtime.h"

STAGE_REGISTER(SampleCounter)

void SampleCounter::onStart() {
    if (auto* dev = runtime().system<stage::DeviceServices>()) count = dev->store.get(key);
    runtime().log.write("Sample counter starts at " + std::to_string(count));
}

void SampleCounter::onUpdate() {
    // Scaling by the frame time keeps the speed independent of frame rate: 90 degrees per second
    // over 0.02 s turns 1.8.
    if (spinSpeed != 0)
        transform().setLocalRotation(transform().localRotation() + spinSpeed * runtime().clock.deltaTime);
}

void SampleCounter::Count() {
    ++count;
    if (auto* dev = runtime().system<stage::DeviceServices>()) dev->store.set(key, count);
    runtime().log.write("Sample counter is " + std::to_string(count));
}

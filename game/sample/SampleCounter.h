#pragma once
#include <string>

#include "engine/scene/component.h"

// A small behaviour of the engine's sample scene: it counts calls of Count() and keeps the
// count in the persistent store under its key, so that a replay shows fields, log and store.
class SampleCounter : public stage::Behaviour {
public:
    std::string key = "SampleCount";
    int count = 0;
    float spinSpeed = 0;  // degrees per second of game time

    void onStart() override;
    void onUpdate() override;
    void Count();

    template <class B> static void describe(B& b) {
        b.field("key", &SampleCounter::key);
        b.state("count", &SampleCounter::count);
        b.field("spinSpeed", &SampleCounter::spinSpeed);
        b.op("Count", &SampleCounter::Count);
    }
};

#pragma once
#include "engine/scene/component.h"

// The destination of the drifting clouds and cars (on a 2D trigger). An object tagged
// "cloud" or "car" entering the trigger leaves the live list of the main camera's
// CloudAnimation or CarSpawnerScript and is destroyed; a car is also written to the log
// by name. Anything else passes.
class DestroyCloudsScript : public stage::Behaviour {
public:
    void onTriggerBegin(stage::Collider2D& other) override;

    template <class B> static void describe(B&) {}
};

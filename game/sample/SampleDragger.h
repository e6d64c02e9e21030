#pragma once
#include "engine/scene/component.h"
#include "engine/scene/math.h"

// The sample scene's drag: a finger (or the mouse) that goes down on this object's collider
// carries the object until it lifts, keeping the offset where it was taken.
class SampleDragger : public stage::Behaviour {
public:
    void onUpdate() override;
    template <class B> static void describe(B&) {}

private:
    bool dragging_ = false;
    stage::Vec2 grab_{};
};

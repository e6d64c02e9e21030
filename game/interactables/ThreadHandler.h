#pragma once
#include <string>

#include "engine/scene/component.h"

namespace stage {
class Runtime;
}

// A press target (with a collider) that lifts every thread line into the drag layer: when
// pressed, the line renderer of every active object tagged "Thread" goes to "Drag_Layer".
class ThreadHandler : public stage::Behaviour {
public:
    void onPress() override;

    template <class B> static void describe(B&) {}
};

// Sets the sorting layer of the line renderer on every active object tagged "Thread".
void setThreadLinesLayer(stage::Runtime& rt, const std::string& layer);

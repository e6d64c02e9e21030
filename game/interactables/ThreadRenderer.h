#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace stage {
class LineRenderer;
class SceneObject;
} // namespace stage

// Draws the thread of a thread-attached item: every frame the line renderer on this object
// gets one vertex per point, at the point's world position.
class ThreadRenderer : public stage::Behaviour {
public:
    // The points of the line, in order (their scene objects): the first is the fixed end, the
    // last the moving end, any in between are intermediate points.
    std::vector<stage::Ref<stage::SceneObject>> arrayOfThreadPoints;

    // Takes the line renderer and gives it one vertex per point.
    void onStart() override;
    void onUpdate() override;

    // Puts each vertex at its point's world position (world units). A point whose object is
    // gone keeps its last vertex. Nothing before start or without a line renderer.
    void drawPoints();

    // The line renderer this draws on, or null before start.
    stage::LineRenderer* line() const { return myThreadRenderer.get(); }
    int pointCount() const { return length; }

    template <class B> static void describe(B& b);

private:
    stage::Ref<stage::LineRenderer> myThreadRenderer;
    int length = 0;
};

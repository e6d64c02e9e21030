/*
 * Copies the positions of the thread points into a line renderer, once at start and again on every
 * update, so the line follows points that move.
 */
#include "game/interactables/ThreadRenderer.h"

#include "engine/content/describe.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/scene_object.h"

void ThreadRenderer::onStart() {
    myThreadRenderer = object().getComponent<stage::LineRenderer>();
    length = static_cast<int>(arrayOfThreadPoints.size());
    if (stage::LineRenderer* r = myThreadRenderer.get()) r->setPositionCount(length);
    drawPoints();
}

void ThreadRenderer::onUpdate() { drawPoints(); }

void ThreadRenderer::drawPoints() {
    stage::LineRenderer* r = myThreadRenderer.get();
    if (!r) return;
    // The vertex count is fixed at start. With 4 points then and 6 now, 4 are drawn; with 3 now,
    // the fourth vertex stays where it was.
    const int n = std::min(length, static_cast<int>(arrayOfThreadPoints.size()));
    for (int k = 0; k < n; ++k)
        if (stage::SceneObject* p = arrayOfThreadPoints[static_cast<std::size_t>(k)].get())
            r->setPosition(k, p->transform().position());
}

template <class B> void ThreadRenderer::describe(B& b) {
    b.field("arrayOfThreadPoints", &ThreadRenderer::arrayOfThreadPoints);
    b.state("myThreadRenderer", &ThreadRenderer::myThreadRenderer);
    b.state("length", &ThreadRenderer::length);
}

STAGE_REGISTER(ThreadRenderer)

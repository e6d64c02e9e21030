#include "engine/ui/canvas.h"

#include "engine/content/describe.h"
#include "engine/render/renderer.h"
#include "engine/runtime.h"
#include "engine/ui/event_system.h"

namespace stage {

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = t->object().getComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

void Canvas::onEnable() {
    if (auto* es = runtime().system<EventSystem>()) es->addCanvas(this);
    syncWorldSort();
}

void Canvas::syncWorldSort() {
    // Screen canvases are drawn by the event system in the renderer's canvas pass; only
    // world canvases take part in the world's sort.
    // Both calls do nothing when already done; the renderer, not a flag here, knows whether
    // it holds this canvas (it takes every enabled drawable it finds when it is created).
    const bool want = renderMode == CanvasRenderMode::WorldSpace && isActiveAndEnabled();
    if (auto* r = runtime().system<Renderer>()) {
        if (want) r->addDrawable(this);
        else r->removeDrawable(this);
    }
}

void Canvas::onDisable() {
    if (auto* es = runtime().system<EventSystem>()) es->removeCanvas(this);
    if (auto* r = runtime().system<Renderer>()) r->removeDrawable(this);
}

void Canvas::draw(RenderContext& ctx) {
    if (renderMode != CanvasRenderMode::WorldSpace) return;
    if (auto* es = runtime().system<EventSystem>(); es && es->worldCanvasPainter)
        es->worldCanvasPainter(ctx, [es, this](UiPainter& p) { es->drawCanvas(*this, p); });
}

template <class B> void Canvas::describe(B& b) {
    b.field("renderMode", &Canvas::renderMode);
    b.field("match", &Canvas::match);
    b.field("sortingLayerName", &Canvas::sortingLayerName);
    b.field("sortingOrder", &Canvas::sortingOrder);
}

STAGE_REGISTER(Canvas)

} // namespace stage

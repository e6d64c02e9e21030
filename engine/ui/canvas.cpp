#include "engine/ui/canvas.h"

#include "engine/content/describe.h"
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
}

void Canvas::onDisable() {
    if (auto* es = runtime().system<EventSystem>()) es->removeCanvas(this);
}

template <class B> void Canvas::describe(B& b) {
    b.field("renderMode", &Canvas::renderMode);
    b.field("match", &Canvas::match);
    b.field("sortingLayerName", &Canvas::sortingLayerName);
    b.field("sortingOrder", &Canvas::sortingOrder);
}

STAGE_REGISTER(Canvas)

} // namespace stage

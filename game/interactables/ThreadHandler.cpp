/*
 * Changes the sorting layer of the thread lines by tag, through a free function that other code
 * can call with a different layer name.
 */
#include "game/interactables/ThreadHandler.h"

#include "engine/content/describe.h"
#include "engine/render/line_renderer.h"
#include "engine/runtime.h"

void setThreadLinesLayer(stage::Runtime& rt, const std::string& layer) {
    for (stage::SceneObject* o : rt.scenes().findAllWithTag("Thread"))
        if (auto* line = o->getComponent<stage::LineRenderer>()) line->sortingLayerName = layer;
}

void ThreadHandler::onPress() { setThreadLinesLayer(runtime(), "Drag_Layer"); }

STAGE_REGISTER(ThreadHandler)

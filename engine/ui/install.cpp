#include "engine/ui/install.h"

#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace stage {

namespace {

void readInputPointers(Runtime& rt, std::vector<PointerState>& out) {
    Input* in = rt.system<Input>();
    if (!in) return;
    const int n = in->touchCount();
    for (int i = 0; i < n; ++i) {
        const Touch& t = in->touch(i);
        // A cancelled touch is left out: the event system drops its press without a click.
        if (t.phase == TouchPhase::Canceled) continue;
        out.push_back({t.fingerId, t.position, t.phase != TouchPhase::Ended});
    }
    // The mouse acts as finger 0 while its button is down; otherwise it only hovers.
    if (n == 0) out.push_back({kMousePointerId, in->pointerPosition(), false});
}

} // namespace

EventSystem& installUi(Runtime& rt) {
    if (auto* existing = rt.system<EventSystem>()) return *existing;
    auto& es = rt.addSystem<EventSystem>(rt);
    es.platform.readPointers = [&rt](std::vector<PointerState>& out) { readInputPointers(rt, out); };
    es.platform.screenSize = [&rt] { return stage::screenSize(rt); };
    es.platform.worldToScreen = [&rt](Vec2 w) {
        Camera* cam = Camera::main(rt);
        return cam ? cam->worldToScreenPoint(Vec3(w)) : Vec2{};
    };
    return es;
}

} // namespace stage

#include "engine/ui/install.h"

#include <memory>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/render_painter.h"
#include "engine/ui/text_rasterizer.h"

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
    // Canvases that went live before the event system existed.
    std::vector<SceneObject*> objects;
    rt.scenes().collectAll(objects);
    for (SceneObject* o : objects)
        for (Canvas* c : o->getComponents<Canvas>())
            if (c->isActiveAndEnabled()) es.addCanvas(c);
    es.platform.readPointers = [&rt](std::vector<PointerState>& out) { readInputPointers(rt, out); };
    es.platform.screenSize = [&rt] { return stage::screenSize(rt); };
    es.platform.worldToScreen = [&rt](Vec2 w) {
        Camera* cam = Camera::main(rt);
        return cam ? cam->worldToScreenPoint(Vec3(w)) : Vec2{};
    };
    es.connectDrawing = [&rt, &es] {
        Renderer* r = rt.system<Renderer>();
        if (!r) return false;
        // The rasterised text belongs to the renderer's SDL renderer, so the renderer owns
        // it (through this callback) and frees it before its SDL renderer goes.
        auto text = std::make_shared<std::unique_ptr<TextRasterizer>>();
        std::weak_ptr<std::unique_ptr<TextRasterizer>> weakText = text;
        auto rasterizer = [&rt](const std::shared_ptr<std::unique_ptr<TextRasterizer>>& t, RenderContext& ctx) -> TextRasterizer& {
            if (!*t) *t = std::make_unique<TextRasterizer>(ctx.sdl(), rt.log);
            return **t;
        };
        r->addScreenCallback(ScreenPass::Canvas, 0, [&es, text, rasterizer](RenderContext& ctx) {
            RenderPainter painter(ctx, rasterizer(text, ctx));
            es.drawScreenCanvases(painter);
            (*text)->endFrame();
        });
        es.worldCanvasPainter = [weakText, rasterizer](RenderContext& ctx, const std::function<void(UiPainter&)>& draw) {
            auto t = weakText.lock();
            if (!t) return;
            RenderPainter painter(ctx, rasterizer(t, ctx));
            draw(painter);
        };
        return true;
    };
    if (es.connectDrawing()) es.connectDrawing = nullptr;
    return es;
}

} // namespace stage

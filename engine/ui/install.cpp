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

void readInputPointers(const Input& in, std::vector<PointerState>& out) {
    const int n = in.touchCount();
    for (int i = 0; i < n; ++i) {
        const Touch& t = in.touch(i);
        // A cancelled touch is left out: the event system drops its press without a click.
        if (t.phase == TouchPhase::Canceled) continue;
        out.push_back({t.fingerId, t.position, t.phase != TouchPhase::Ended});
    }
    // The mouse acts as finger 0 while its button is down; otherwise it only hovers.
    if (n == 0) out.push_back({kMousePointerId, in.pointerPosition(), false});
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
    return es;
}

void EventSystem::wire(Runtime& rt) {
    const Input* input = rt.system<Input>();
    Renderer* renderer = rt.system<Renderer>();
    if (!platform.readPointers && input)
        platform.readPointers = [input](std::vector<PointerState>& out) { readInputPointers(*input, out); };
    if (!platform.screenSize && renderer) platform.screenSize = [renderer] { return renderer->screenSize(); };
    if (!platform.worldToScreen)
        platform.worldToScreen = [&rt](Vec2 w) {
            Camera* cam = Camera::main(rt);
            return cam ? cam->worldToScreenPoint(Vec3(w)) : Vec2{};
        };
    if (!renderer) return;
    // The rasterised text belongs to the renderer's SDL renderer, so the renderer owns it
    // (through this callback) and frees it before its SDL renderer goes.
    auto text = std::make_shared<std::unique_ptr<TextRasterizer>>();
    std::weak_ptr<std::unique_ptr<TextRasterizer>> weakText = text;
    auto rasterizer = [&rt](const std::shared_ptr<std::unique_ptr<TextRasterizer>>& t, RenderContext& ctx) -> TextRasterizer& {
        if (!*t) *t = std::make_unique<TextRasterizer>(ctx.sdl(), rt.log);
        return **t;
    };
    renderer->addScreenCallback(
        ScreenPass::Canvas, 0,
        [this, text, rasterizer](RenderContext& ctx) {
            RenderPainter painter(ctx, rasterizer(text, ctx));
            drawScreenCanvases(painter);
            (*text)->endFrame();
        },
        [this, text, rasterizer](RenderContext& ctx) {
            RenderPainter painter(ctx, rasterizer(text, ctx));
            return screenCanvasesCoverScreen(painter);
        });
    worldCanvasPainter = [weakText, rasterizer](RenderContext& ctx, const std::function<void(UiPainter&)>& draw) {
        auto t = weakText.lock();
        if (!t) return;
        RenderPainter painter(ctx, rasterizer(t, ctx));
        draw(painter);
    };
}

} // namespace stage

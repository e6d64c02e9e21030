#include "engine/ads/install.h"

#include <memory>

#include "engine/ads/simulated_ads_sdk.h"
#include "engine/device/install.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/render_painter.h"
#include "engine/ui/text_rasterizer.h"

namespace stage {

namespace {

void readInputPointers(Runtime& rt, std::vector<PointerState>& out) {
    Input* in = rt.system<Input>();
    if (!in) return;
    // The raw touches: the SDK's own views need them while they block the game's.
    for (int i = 0; i < in->rawTouchCount(); ++i) {
        const Touch& t = in->rawTouch(i);
        if (t.phase == TouchPhase::Canceled) continue;
        out.push_back({t.fingerId, t.position, t.phase != TouchPhase::Ended});
    }
}

} // namespace

AdsSystem& installAds(Runtime& rt, AdsConfig config) {
    if (auto* existing = rt.system<AdsSystem>()) return *existing;
    if (!config.networkReachable)
        config.networkReachable = [&rt] {
            auto* d = rt.system<DeviceServices>();
            return !d || d->device.networkReachability() != NetworkReachability::None;
        };
    const AdsClock clock = config.clock;
    auto sdk = std::make_unique<SimulatedAdsSdk>(std::move(config), rt.log);
    auto& ads = rt.addSystem<AdsSystem>(rt, std::move(sdk), clock);
    ads.readPointers = [&rt](std::vector<PointerState>& out) { readInputPointers(rt, out); };
    ads.screenSize = [&rt] { return stage::screenSize(rt); };

    struct Links { bool input = false, ui = false, drawing = false; };
    ads.connect = [&rt, &ads, links = Links{}]() mutable {
        if (auto* in = rt.system<Input>(); in && !links.input) {
            auto previous = std::move(in->blocked);
            in->blocked = [&ads, previous] {
                return ads.sdk().isShowingFullScreen() || (previous && previous());
            };
            links.input = true;
        }
        if (auto* es = rt.system<EventSystem>(); es && !links.ui) {
            auto previous = std::move(es->platform.inputBlocked);
            es->platform.inputBlocked = [&ads, previous] {
                return ads.sdk().isShowingFullScreen() || (previous && previous());
            };
            links.ui = true;
        }
        if (Renderer* r = rt.system<Renderer>(); r && !links.drawing) {
            // Owned by the renderer's callback, so it goes before the SDL renderer it draws with.
            auto text = std::make_shared<std::unique_ptr<TextRasterizer>>();
            r->addScreenCallback(ScreenPass::Ads, 0, [&ads, &rt, text](RenderContext& ctx) {
                if (!*text) *text = std::make_unique<TextRasterizer>(ctx.sdl(), rt.log);
                RenderPainter painter(ctx, **text);
                ads.sdk().draw(painter, ctx.screenSize());
                (*text)->endFrame();
            });
            links.drawing = true;
        }
        return links.input && links.ui && links.drawing;
    };
    if (ads.connect()) ads.connect = nullptr;
    return ads;
}

} // namespace stage

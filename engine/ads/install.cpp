/*
 * Puts the simulated SDK into a run in two steps: installAds creates the system and its SDK, and
 * wire later hooks them to the engine systems that exist. Pointers and screen size come in through
 * callbacks, drawing goes out through a renderer callback, and the blocking hooks ask the SDK anew
 * at each call.
 */
#include "engine/ads/install.h"

#include <memory>

#include "engine/ads/simulated_ads_sdk.h"
#include "engine/device/install.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/render_painter.h"
#include "engine/ui/text_rasterizer.h"

namespace stage {

namespace {

void readRawPointers(const Input& in, std::vector<PointerState>& out) {
    // The raw touches: the SDK's own views need them while they block the game's.
    for (int i = 0; i < in.rawTouchCount(); ++i) {
        const Touch& t = in.rawTouch(i);
        if (t.phase == TouchPhase::Canceled) continue;
        // An ended touch is still passed on, as not pressed, because the SDK needs that release to
        // complete a tap. A cancelled one is left out and so taps nothing.
        out.push_back({t.fingerId, t.position, t.phase != TouchPhase::Ended});
    }
}

} // namespace

AdsSystem& installAds(Runtime& rt, AdsConfig config) {
    // A second call returns the first system and ignores its own config.
    if (auto* existing = rt.system<AdsSystem>()) return *existing;
    auto& ads = rt.addSystem<AdsSystem>(config.clock);
    if (!config.networkReachable) config.networkReachable = [&ads] { return ads.networkReachable(); };
    ads.setSdk(std::make_unique<SimulatedAdsSdk>(std::move(config), rt.log));
    return ads;
}

void AdsSystem::wire(Runtime& rt) {
    if (auto* services = rt.system<DeviceServices>()) device_ = &services->device;
    Renderer* renderer = rt.system<Renderer>();
    if (!screenSize && renderer) screenSize = [renderer] { return renderer->screenSize(); };
    if (Input* in = rt.system<Input>()) {
        if (!readPointers) readPointers = [in](std::vector<PointerState>& out) { readRawPointers(*in, out); };
        // The old hook is moved into the new one, so an earlier reason to block still counts.
        in->blocked = [this, previous = std::move(in->blocked)] {
            return sdk().isShowingFullScreen() || (previous && previous());
        };
    }
    if (auto* es = rt.system<EventSystem>())
        es->platform.inputBlocked = [this, previous = std::move(es->platform.inputBlocked)] {
            return sdk().isShowingFullScreen() || (previous && previous());
        };
    if (renderer) {
        // Owned by the renderer's callback, so it goes before the SDL renderer it draws with.
        auto text = std::make_shared<std::unique_ptr<TextRasterizer>>();
        renderer->addScreenCallback(ScreenPass::Ads, 0, [this, &rt, text](RenderContext& ctx) {
            // Built at the first draw, when the context can supply the SDL renderer, and kept for
            // later frames.
            if (!*text) *text = std::make_unique<TextRasterizer>(ctx.sdl(), rt.log);
            RenderPainter painter(ctx, **text);
            sdk().draw(painter, ctx.screenSize());
            (*text)->endFrame();
        });
    }
}

} // namespace stage

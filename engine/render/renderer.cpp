/*
 * Keeps lists of the drawables, cameras, overlays and screen drawers that are registered, and
 * paints one frame from them on each run. A frame sorts copies of these lists, works out which
 * parts would be hidden, then paints back to front: clear, world, canvases, overlays, and the
 * later screen passes. Registration stores raw pointers, so an object must be removed here before
 * it is destroyed. Painting and presenting are separate steps, which lets a capture read the
 * pixels in between.
 */
#include "engine/render/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/content/codecs.h"
#include "engine/render/camera.h"
#include "engine/render/debug_view.h"
#include "engine/render/screen_overlay.h"

namespace stage {

// Wraps a pair of functions as a ScreenDrawer, so that callbacks are sorted and drawn among the
// other drawers. The token is what the caller later hands back to remove it.
class Renderer::CallbackDrawer : public ScreenDrawer {
public:
    CallbackDrawer(std::uint64_t id, ScreenPass pass, int order, ScreenCallback fn, ScreenCoverCallback covers)
        : token(id), pass_(pass), order_(order), fn_(std::move(fn)), covers_(std::move(covers)) {}
    ScreenPass screenPass() const override { return pass_; }
    int screenOrder() const override { return order_; }
    void drawScreen(RenderContext& ctx) override { fn_(ctx); }
    // Without a cover function the answer is false, so what lies under the callback is painted.
    bool coversScreen(RenderContext& ctx) override { return covers_ && covers_(ctx); }
    const std::uint64_t token;

private:
    ScreenPass pass_;
    int order_;
    ScreenCallback fn_;
    ScreenCoverCallback covers_;
};

namespace {

// The index of a component among its object's components (the creation-order tie-break
// between components of one object).
int componentIndex(const Component& c) {
    const auto& list = c.object().components();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &c) return static_cast<int>(i);
    return 0;
}

// The item itself holds its index in the list (negative: not registered), which makes a repeated
// add harmless and removal possible without a search.
template <class T>
void addBySlot(std::vector<T*>& list, T* item, int& slot) {
    if (slot >= 0) return;
    slot = static_cast<int>(list.size());
    list.push_back(item);
}

// Swap-remove: the lists are sorted every frame, so their order does not matter.
template <class T, class SlotOf>
void removeBySlot(std::vector<T*>& list, int& slot, SlotOf slotOf) {
    if (slot < 0) return;
    std::size_t i = static_cast<std::size_t>(slot);
    // Removing A from [A, B, C] moves C to index 0, sets C's slot to 0 and drops the last place.
    // The last item needs no move.
    if (i + 1 != list.size()) {
        list[i] = list.back();
        slotOf(list[i]) = static_cast<int>(i);
    }
    list.pop_back();
    slot = -1;
}

} // namespace

// The context keeps a reference to the texture cache, so the cache is made first, and both need
// the backend's SDL renderer.
Renderer::Renderer(Runtime& rt, std::unique_ptr<Backend> backend) : rt_(rt), backend_(std::move(backend)) {
    textures_ = std::make_unique<TextureCache>(backend_->renderer(), rt_.log, &rt_.paths);
    context_ = std::make_unique<RenderContext>(backend_->renderer(), *textures_, rt_);
    debug_ = std::make_unique<DebugView>(*this, rt_);
    addScreenDrawer(debug_.get());
    world_.reserve(1024);
    screen_.reserve(64);
    drawn_.reserve(1024);
    // Components enabled before the renderer existed register now.
    std::vector<SceneObject*> all;
    rt_.scenes().collectAll(all);
    for (SceneObject* o : all) {
        for (auto& c : o->components()) {
            if (!c->isActiveAndEnabled()) continue;
            // Separate tests, not else-ifs: one component may be of several of these kinds. Adding
            // one that is already registered changes nothing.
            if (auto* d = dynamic_cast<Drawable*>(c.get())) addDrawable(d);
            if (auto* cam = dynamic_cast<Camera*>(c.get())) addCamera(cam);
            if (auto* ov = dynamic_cast<ScreenOverlay*>(c.get())) addOverlay(ov);
        }
    }
}

Renderer::~Renderer() {
    // Textures belong to the SDL renderer: free them before the backend goes. The screen
    // callbacks own some (the UI's and the ads views' rasterised text).
    callbacks_.clear();
    // The context refers to the cache, so it goes before it.
    context_.reset();
    textures_.reset();
    backend_.reset();
}

void Renderer::addDrawable(Drawable* d) {
    addBySlot(drawables_, d, d->drawSlot_);
    // The world list gets one entry per drawable, so the room is made here and render() need not
    // allocate. With a capacity of 1024, the 1025th drawable raises it to 2050.
    if (drawables_.size() > world_.capacity()) {
        world_.reserve(drawables_.size() * 2);
        drawn_.reserve(drawables_.size() * 2);
    }
}
void Renderer::removeDrawable(Drawable* d) {
    // Must come before removeBySlot, which sets the slot to -1 and would make this test fail.
    if (d->drawSlot_ >= 0) std::erase(drawn_, d);  // the dump reads drawn_ between frames
    removeBySlot(drawables_, d->drawSlot_, [](Drawable* x) -> int& { return x->drawSlot_; });
}
void Renderer::addScreenDrawer(ScreenDrawer* d) {
    if (d->screenSlot_ >= 0) return;
    // A new number on each registration: a drawer removed and added again is drawn after the
    // others of equal pass and order. A repeated add returns above and keeps its place.
    d->screenSeq_ = ++nextScreenSeq_;
    addBySlot(screenDrawers_, d, d->screenSlot_);
    if (screenDrawers_.size() > screen_.capacity()) screen_.reserve(screenDrawers_.size() * 2);
}
void Renderer::removeScreenDrawer(ScreenDrawer* d) {
    removeBySlot(screenDrawers_, d->screenSlot_, [](ScreenDrawer* x) -> int& { return x->screenSlot_; });
}
void Renderer::addCamera(Camera* c) {
    // The order of this list does not matter, since mainCamera() chooses by serial.
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}
void Renderer::removeCamera(Camera* c) { std::erase(cameras_, c); }
void Renderer::addOverlay(ScreenOverlay* o) {
    if (std::find(overlays_.begin(), overlays_.end(), o) == overlays_.end()) overlays_.push_back(o);
    if (overlays_.size() > overlayOrder_.capacity()) overlayOrder_.reserve(overlays_.size() * 2);
}
void Renderer::removeOverlay(ScreenOverlay* o) { std::erase(overlays_, o); }

std::uint64_t Renderer::addScreenCallback(ScreenPass pass, int order, ScreenCallback fn, ScreenCoverCallback covers) {
    // callbacks_ owns the drawer while the draw list holds its address. The drawer is on the heap,
    // so that address survives growth of callbacks_.
    auto d = std::make_unique<CallbackDrawer>(++nextToken_, pass, order, std::move(fn), std::move(covers));
    addScreenDrawer(d.get());
    callbacks_.push_back(std::move(d));
    return callbacks_.back()->token;
}

void Renderer::removeScreenCallback(std::uint64_t token) {
    for (auto it = callbacks_.begin(); it != callbacks_.end(); ++it)
        if ((*it)->token == token) {
            // Unregister first: erasing destroys the drawer, and the draw list would keep a
            // dangling pointer. An unknown token does nothing.
            removeScreenDrawer(it->get());
            callbacks_.erase(it);
            return;
        }
}

// Of the registered cameras on tagged objects, the one with the lowest object serial wins, then
// the earlier component: serial 7 beats serial 12 whichever was added first. Null when there is
// none.
Camera* Renderer::mainCamera() const {
    Camera* best = nullptr;
    for (Camera* c : cameras_) {
        if (!c->object().compareTag("MainCamera")) continue;
        if (!best) { best = c; continue; }
        std::uint64_t s = c->object().serial(), bs = best->object().serial();
        if (s < bs || (s == bs && componentIndex(*c) < componentIndex(*best))) best = c;
    }
    return best;
}

View Renderer::currentView() const {
    if (Camera* cam = mainCamera()) return cam->view();
    // Without a main camera the screen passes still get a view of the right screen size.
    return View::orthographic({0, 0}, 5, screenSize());
}

int Renderer::layerIndex(const std::string& name) {
    int i = rt_.project.sortingLayerIndex(name);
    if (i >= 0) return i;
    // This runs for each drawable in each frame, so a name is remembered and logged once.
    if (std::find(unknownLayers_.begin(), unknownLayers_.end(), name) == unknownLayers_.end()) {
        unknownLayers_.push_back(name);
        rt_.log.write("render: unknown sorting layer " + quoteForLog(name) + ", drawn as \"Default\"");
    }
    // If "Default" is missing too, its negative index becomes 0.
    return std::max(rt_.project.sortingLayerIndex("Default"), 0);
}

void Renderer::run(Phase, Runtime&) {
    drawFrame();
}

void Renderer::drawFrame() {
    const auto start = std::chrono::steady_clock::now();
    render();
    backend_->present();
    stats_.drawSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Draws the entries of one pass from `next` on and leaves `next` at the first entry of another
// pass. The calls must follow the sorted pass order: with Canvas, Canvas, Ads, the Canvas call
// moves it from 0 to 2, Overlay draws nothing and Ads draws entry 2. A pass left out would block
// those after it.
void Renderer::drawScreenPass(ScreenPass pass, std::size_t& next) {
    while (next < screen_.size() && screen_[next].pass == static_cast<int>(pass)) {
        screen_[next].drawer->drawScreen(*context_);
        ++next;
    }
}

void Renderer::render() {
    RenderContext& ctx = *context_;
    textures_->beginFrame(++frames_);
    ctx.drawCalls = 0;
    // Set before the covering tests below, which are given this context.
    ctx.setView(currentView());

    Camera* cam = mainCamera();

    // Under an overlay that hides the whole screen (a fader fully out, the first frame of a
    // scene) nothing can be seen: the world and the canvases are sorted as usual but not
    // painted.
    const bool covered =
        std::any_of(overlays_.begin(), overlays_.end(), [](const ScreenOverlay* o) { return o->coversScreen(); });

    // The screen passes, sorted now: when the first canvas drawer starts with a picture over
    // the whole screen (a menu's background), the world and the clear under it are not painted.
    screen_.clear();
    for (ScreenDrawer* d : screenDrawers_)
        screen_.push_back({static_cast<int>(d->screenPass()), d->screenOrder(), d->screenSeq_, d});
    std::sort(screen_.begin(), screen_.end(), [](const ScreenEntry& a, const ScreenEntry& b) {
        if (a.pass != b.pass) return a.pass < b.pass;
        if (a.order != b.order) return a.order < b.order;
        // The sequence number differs for each registered drawer, so equal pass and order still
        // give a fixed result although std::sort is not stable.
        return a.seq < b.seq;
    });
    // Asks the first entry alone, and not at all under a covering overlay, where the canvases are
    // skipped anyway.
    const bool canvasCovers = !covered && !screen_.empty() && screen_.front().pass == static_cast<int>(ScreenPass::Canvas) &&
                              screen_.front().drawer->coversScreen(ctx);
    const bool worldHidden = covered || canvasCovers;

    // The world, sorted.
    world_.clear();
    drawn_.clear();
    // Without a camera world_ stays empty, so the covering test and the painting below have
    // nothing to go through.
    if (cam) {
        for (Drawable* d : drawables_) {
            const Component& owner = d->drawOwner();
            world_.push_back({layerIndex(d->drawLayerName()), d->drawOrder(), owner.object().serial(),
                              componentIndex(owner), d});
        }
        // Keys are unique (serial and component index), so the order is total and stable.
        std::sort(world_.begin(), world_.end(), [](const WorldEntry& a, const WorldEntry& b) {
            // The layer outranks the order: layer 0 with order 5 lies under layer 1 with order -3.
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            if (a.serial != b.serial) return a.serial < b.serial;
            return a.component < b.component;
        });
    }
    // An opaque sprite over the whole screen (a room's background) hides the clear, when the
    // world is painted.
    bool backgroundCovers = false;
    // One covering drawable anywhere in the order is enough, because the clear lies beneath them
    // all. Those sorted before it are still painted.
    for (std::size_t i = 0; i < world_.size() && !worldHidden && !backgroundCovers; ++i)
        backgroundCovers = world_[i].drawable->coversScreen(ctx);
    // Under a covering overlay both flags are false, so the clear still runs.
    if (!backgroundCovers && !canvasCovers) ctx.clear(toSdlColor(cam ? cam->backgroundColor : rt_.project.clearColor));
    if (cam) {
        for (const WorldEntry& e : world_) {
            if (!worldHidden) e.drawable->draw(ctx);
            // Listed even when not painted, so the dump and the drawable count describe the sorted
            // world, hidden or not.
            drawn_.push_back(e.drawable);
        }
    } else if (!noCameraLogged_) {
        noCameraLogged_ = true;
        rt_.log.write("render: no main camera (an enabled Camera on an object tagged \"MainCamera\"); the world is not drawn");
    }

    // Screen passes: canvases, overlays, ads views, debug view.
    std::size_t next = 0;
    // The canvas entries must still be stepped over, or `next` would stay on them and the later
    // passes would draw nothing.
    if (covered)
        while (next < screen_.size() && screen_[next].pass == static_cast<int>(ScreenPass::Canvas)) ++next;
    else
        drawScreenPass(ScreenPass::Canvas, next);
    // A copy is sorted, by object serial and then component, so overlays on later objects are
    // painted on top.
    overlayOrder_.assign(overlays_.begin(), overlays_.end());
    std::sort(overlayOrder_.begin(), overlayOrder_.end(), [](const ScreenOverlay* a, const ScreenOverlay* b) {
        if (a->object().serial() != b->object().serial()) return a->object().serial() < b->object().serial();
        return componentIndex(*a) < componentIndex(*b);
    });
    for (ScreenOverlay* o : overlayOrder_) o->drawOverlay(ctx);
    drawScreenPass(ScreenPass::Overlay, next);
    drawScreenPass(ScreenPass::Ads, next);
    drawScreenPass(ScreenPass::Debug, next);

    stats_.worldDrawables = static_cast<int>(drawn_.size());
    stats_.drawCalls = ctx.drawCalls;
    // Done after the drawing of frames 120, 240 and so on, not in each frame.
    if (frames_ % 120 == 0) textures_->evictUnused(600);
}

// Renders a new frame and reads it before presenting, since SDL does not keep the back buffer's
// contents after a present. The frame is presented even when the read fails.
bool Renderer::capture(Image& out, std::string& error) {
    render();
    bool ok = backend_->readPixels(out, error);
    backend_->present();
    return ok;
}

bool Renderer::screenshot(const std::filesystem::path& file, std::string& error) {
    Image img;
    if (!capture(img, error)) return false;
    return savePng(img, file, error);
}

// The draw order is that of the last rendered frame, while the screen size and main camera are
// read now. Removed drawables have already left drawn_, so its pointers can be followed.
void Renderer::dump(nlohmann::json& out) const {
    nlohmann::json r;
    Vec2 s = screenSize();
    r["screen"] = {s.x, s.y};
    Camera* cam = mainCamera();
    r["mainCamera"] = cam ? nlohmann::json(objectPath(&cam->object())) : nlohmann::json(nullptr);
    nlohmann::json order = nlohmann::json::array();
    for (const Drawable* d : drawn_) {
        const Component& c = d->drawOwner();
        order.push_back({{"path", objectPath(&c.object())}, {"type", c.typeName()}, {"layer", d->drawLayerName()},
                         {"order", d->drawOrder()}});
    }
    r["drawOrder"] = std::move(order);
    out["render"] = std::move(r);
}

} // namespace stage

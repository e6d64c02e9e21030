#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/backend.h"
#include "engine/render/drawable.h"
#include "engine/render/image.h"
#include "engine/render/render_context.h"
#include "engine/render/texture_cache.h"
#include "engine/runtime.h"

namespace stage {

class Camera;
class ScreenOverlay;
class DebugView;

// Draws every frame at Phase::Draw:
//   1. clears to the main camera's background colour (the project's clearColor without one),
//      unless an opaque sprite covers the whole screen;
//   2. the world through the main camera: every registered Drawable, sorted by sorting
//      layer (the project's order; an unknown name draws as "Default", logged once),
//      sorting order, then creation order (object serial, then component index);
//   3. the screen passes: UI canvases, the full-screen overlays, the ads SDK's views and
//      the debug view (ScreenDrawer, by pass, order, registration);
//   4. presents.
// The draw lists are kept between frames: once a scene is loaded a frame allocates nothing.
class Renderer : public System {
public:
    Renderer(Runtime& rt, std::unique_ptr<Backend> backend);
    ~Renderer() override;

    static constexpr Phases kPhases{Phase::Draw};
    // Takes the debug view's collider outlines from the run's physics world (install.cpp).
    void wire(Runtime& rt) override;
    void run(Phase phase, Runtime& rt) override;
    // "render": screen size, main camera path, the world draw order of the last frame.
    void dump(nlohmann::json& out) const override;

    // Draws the current state and presents it.
    void drawFrame();
    // Draws the current state again (the same picture as the last frame when nothing has
    // changed since) and reads its pixels back.
    bool capture(Image& out, std::string& error);
    // capture, written as a PNG file.
    bool screenshot(const std::filesystem::path& file, std::string& error);

    // Registration, by components in onEnable / onDisable (idempotent).
    void addDrawable(Drawable* d);
    void removeDrawable(Drawable* d);
    void addScreenDrawer(ScreenDrawer* d);
    void removeScreenDrawer(ScreenDrawer* d);
    void addCamera(Camera* c);
    void removeCamera(Camera* c);
    void addOverlay(ScreenOverlay* o);
    void removeOverlay(ScreenOverlay* o);

    // A screen drawer given as a callback, owned by the renderer; returns its token.
    // `covers` answers ScreenDrawer::coversScreen (none: never).
    using ScreenCallback = std::function<void(RenderContext&)>;
    using ScreenCoverCallback = std::function<bool(RenderContext&)>;
    std::uint64_t addScreenCallback(ScreenPass pass, int order, ScreenCallback fn, ScreenCoverCallback covers = nullptr);
    void removeScreenCallback(std::uint64_t token);

    // The first enabled camera, in creation order, on an active object tagged "MainCamera".
    // Everything else reaches it through Camera::main(rt), which works without a renderer too.
    Camera* mainCamera() const;
    // The output size in pixels.
    Vec2 screenSize() const { return backend_->outputSize(); }
    // The main camera's view on the current screen (a camera at the origin with
    // orthographic size 5 when there is none).
    View currentView() const;

    Backend& backend() { return *backend_; }
    TextureCache& textures() { return *textures_; }
    RenderContext& context() { return *context_; }
    DebugView& debugView() { return *debug_; }

    // Outlines of sprite bounds and colliders, sorting orders printed next to them.
    bool debugDraw = false;

    struct FrameStats {
        int worldDrawables = 0;
        int drawCalls = 0;
        double drawSeconds = 0;  // real time of the last drawFrame, presenting included
    };
    const FrameStats& lastFrame() const { return stats_; }
    // The world drawables in the order the last frame drew them.
    const std::vector<Drawable*>& drawnLastFrame() const { return drawn_; }

private:
    struct WorldEntry {
        int layer;
        int order;
        std::uint64_t serial;
        int component;
        Drawable* drawable;
    };
    struct ScreenEntry {
        int pass;
        int order;
        std::uint64_t seq;
        ScreenDrawer* drawer;
    };
    class CallbackDrawer;

    void render();
    int layerIndex(const std::string& name);
    void drawScreenPass(ScreenPass pass, std::size_t& next);

    Runtime& rt_;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<RenderContext> context_;
    std::unique_ptr<DebugView> debug_;
    std::vector<Drawable*> drawables_;
    std::vector<ScreenDrawer*> screenDrawers_;
    std::vector<Camera*> cameras_;
    std::vector<ScreenOverlay*> overlays_;
    std::vector<std::unique_ptr<CallbackDrawer>> callbacks_;
    std::uint64_t nextScreenSeq_ = 0;
    std::uint64_t nextToken_ = 0;
    std::uint64_t frames_ = 0;

    // Kept between frames so that drawing allocates nothing.
    std::vector<WorldEntry> world_;
    std::vector<ScreenEntry> screen_;
    std::vector<ScreenOverlay*> overlayOrder_;
    std::vector<Drawable*> drawn_;
    std::vector<std::string> unknownLayers_;
    bool noCameraLogged_ = false;
    FrameStats stats_;
};

} // namespace stage

#pragma once
#include <memory>
#include <string>

#include "engine/render/image.h"
#include "engine/scene/math.h"

struct SDL_Window;
struct SDL_Renderer;

namespace stage {

// The SDL window and renderer that every frame is drawn into. Two ways to open it, the
// same drawing code for both:
//   openWindow    a resizable window on the desktop, its size scaled down to fit the
//                 display; an accelerated renderer where there is one, software otherwise.
//   openHeadless  SDL's offscreen video driver and the software renderer, exactly the size
//                 asked for (phone 2400x1080, tablet 2048x1536 ...); nothing is shown.
class Backend {
public:
    static std::unique_ptr<Backend> openWindow(const std::string& title, Vec2 size, bool vsync, std::string& error);
    static std::unique_ptr<Backend> openHeadless(Vec2 size, std::string& error);
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    bool headless() const { return headless_; }
    // The drawable size in pixels (it follows window resizes).
    Vec2 outputSize() const;
    // The SDL renderer's name ("software", "opengl" ...).
    std::string rendererName() const;

    void present();
    // Reads the back buffer (what has been drawn since the last present).
    bool readPixels(Image& out, std::string& error) const;

private:
    Backend() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool headless_ = false;
};

} // namespace stage

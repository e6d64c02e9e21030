/*
 * Opens an SDL window with a renderer, on the desktop or offscreen, and reads finished frames back
 * as pixels. Both factories start SDL video, create the window, then the renderer, and return null
 * with a message in error if a step fails. Once the window exists, the Backend owns it together
 * with one reference on the video subsystem, and the destructor releases both.
 */
#include "engine/render/backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace stage {

namespace {
bool initVideo(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    return true;
}
} // namespace

std::unique_ptr<Backend> Backend::openWindow(const std::string& title, Vec2 size, bool vsync, std::string& error) {
    if (!initVideo(error)) return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<Backend> b(new Backend());
    // Fit the window into the usable part of the display, keeping its aspect ratio.
    int w = std::max(1, static_cast<int>(size.x)), h = std::max(1, static_cast<int>(size.y));
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // The factor never exceeds 1, so small windows are not enlarged. Asking for 1920x1080 with
        // 1600x900 usable gives 0.75, hence 1440x810.
        double k = std::min({1.0, 0.9 * usable.w / w, 0.9 * usable.h / h});
        w = std::max(1, static_cast<int>(std::floor(w * k)));
        h = std::max(1, static_cast<int>(std::floor(h * k)));
    }
    b->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  SDL_WINDOW_RESIZABLE);  // no high-DPI: touches and drawing share one pixel grid
    if (!b->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        // The destructor quits video only when there is a window, so this path must release its
        // own reference.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    b->renderer_ = SDL_CreateRenderer(b->window_, -1, flags);
    // Falls back to software drawing, without the vsync flag, when no accelerated renderer can be
    // created.
    if (!b->renderer_) b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!b->renderer_) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        return nullptr;  // the destructor closes the window
    }
    SDL_SetRenderDrawBlendMode(b->renderer_, SDL_BLENDMODE_BLEND);
    return b;
}

std::unique_ptr<Backend> Backend::openHeadless(Vec2 size, std::string& error) {
    // Both hints must be in place before video starts. The window framebuffer without
    // "acceleration" is a plain surface that the software renderer draws into directly.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // Set at override priority so that an environment variable cannot change it.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    if (!initVideo(error)) return nullptr;
    std::unique_ptr<Backend> b(new Backend());
    b->headless_ = true;
    int w = std::max(1, static_cast<int>(size.x)), h = std::max(1, static_cast<int>(size.y));
    b->window_ = SDL_CreateWindow("playhouse", 0, 0, w, h, SDL_WINDOW_HIDDEN);
    if (!b->window_) {
        error = std::string("cannot open an offscreen window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!b->renderer_) {
        error = std::string("cannot create the software renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(b->renderer_, SDL_BLENDMODE_BLEND);
    return b;
}

Backend::~Backend() {
    // The renderer draws into the window, so it goes first.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// Gives (0, 0) if there is no renderer or SDL cannot tell the size.
Vec2 Backend::outputSize() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

std::string Backend::rendererName() const {
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && info.name) return info.name;
    return "";
}

void Backend::present() { SDL_RenderPresent(renderer_); }

bool Backend::readPixels(Image& out, std::string& error) const {
    Vec2 s = outputSize();
    out.width = static_cast<int>(s.x);
    out.height = static_cast<int>(s.y);
    // Four bytes per pixel in R, G, B, A order, with rows packed tightly to match the pitch of
    // width * 4. The cast widens the product before it can overflow an int.
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    // An empty output counts as a failure and is caught before SDL is asked to read. On failure
    // out has already been resized, so its contents must not be used.
    if (out.width <= 0 || out.height <= 0 ||
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), out.width * 4) != 0) {
        error = std::string("cannot read the frame's pixels: ") + SDL_GetError();
        return false;
    }
    return true;
}

} // namespace stage

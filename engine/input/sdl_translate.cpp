/*
 * Translates SDL finger, mouse, key and window events into InputEvents placed in the window. Each
 * case either fills `out` and returns true, or returns false before writing to it, so `out` has
 * meaning only after true. Finger positions are scaled through windowSize, while mouse coordinates
 * are used as they come.
 */
#include <SDL.h>

#include "engine/input/input_event.h"

namespace stage {

namespace {

// Gives the fallback for window id 0, for an id SDL does not know, and for a window whose width or
// height is 0.
Vec2 windowSize(Uint32 windowId, Vec2 fallback) {
    SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
    if (!w) return fallback;
    int width = 0, height = 0;
    SDL_GetWindowSize(w, &width, &height);
    return width > 0 && height > 0 ? Vec2(float(width), float(height)) : fallback;
}

bool fromMouse(InputEvent& out, InputEvent::Kind kind, int x, int y) {
    out.kind = kind;
    out.source = InputEvent::Source::Mouse;
    // Press, motion and release share one id, so that they find the same touch.
    out.finger = 0;
    out.position = {float(x), float(y)};
    return true;
}

} // namespace

bool translateSdlEvent(const SDL_Event& e, Vec2 fallbackSize, InputEvent& out) {
    switch (e.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Vec2 size = windowSize(e.tfinger.windowID, fallbackSize);
            out.kind = e.type == SDL_FINGERDOWN ? InputEvent::Kind::Down
                     : e.type == SDL_FINGERUP   ? InputEvent::Kind::Up
                                                : InputEvent::Kind::Move;
            out.source = InputEvent::Source::Touch;
            out.finger = static_cast<std::int64_t>(e.tfinger.fingerId);
            // SDL gives 0 to 1 across the window: x 0.5 in a window 800 wide becomes 400.
            out.position = {e.tfinger.x * size.x, e.tfinger.y * size.y};
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            return fromMouse(out, InputEvent::Kind::Down, e.button.x, e.button.y);
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            return fromMouse(out, InputEvent::Kind::Up, e.button.x, e.button.y);
        case SDL_MOUSEMOTION:
            // Motion passes with no button held too, since it also moves the hovering pointer.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            return fromMouse(out, InputEvent::Kind::Move, e.motion.x, e.motion.y);
        case SDL_KEYDOWN:
            if (e.key.repeat) return false;
            if (e.key.keysym.sym != SDLK_ESCAPE && e.key.keysym.sym != SDLK_AC_BACK) return false;
            // Clears any finger or position left from an earlier use of `out`.
            out = {};
            out.kind = InputEvent::Kind::Back;
            return true;
        case SDL_WINDOWEVENT:
            if (e.window.event != SDL_WINDOWEVENT_FOCUS_LOST && e.window.event != SDL_WINDOWEVENT_MINIMIZED &&
                e.window.event != SDL_WINDOWEVENT_HIDDEN)
                return false;
            out = {};
            out.kind = InputEvent::Kind::CancelAll;
            return true;
        case SDL_APP_WILLENTERBACKGROUND:
            out = {};
            out.kind = InputEvent::Kind::CancelAll;
            return true;
        default:
            return false;
    }
}

} // namespace stage

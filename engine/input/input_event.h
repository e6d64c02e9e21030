#pragma once
#include <cstdint>

#include "engine/scene/math.h"

union SDL_Event;

namespace stage {

// A platform event translated for the touch model. SDL events and scripted input both
// become these, and one code path turns them into touches.
struct InputEvent {
    enum class Kind { Down, Move, Up, Cancel, CancelAll, Back };
    enum class Source { Touch, Mouse, Script };
    Kind kind = Kind::Move;
    Source source = Source::Touch;
    std::int64_t finger = 0;  // the platform's finger id (SDL's, or the script's)
    Vec2 position;            // pixels, x right, y down from the window's top-left
};

// Translates an SDL event that bears on touches, the mouse-as-finger or the back key. The
// app or its window going away from the player (background, focus lost, minimised, hidden)
// cancels every touch.
// Touch positions are normalised by SDL; they are scaled by the size of the event's window,
// or by `fallbackSize` (pixels) when it has none. SDL's mouse events synthesised from
// touches are dropped, so that one finger never counts twice. False for other events.
bool translateSdlEvent(const SDL_Event& e, Vec2 fallbackSize, InputEvent& out);

} // namespace stage

#pragma once
#include <SDL_events.h>

#include <functional>
#include <vector>

#include "engine/input/input_event.h"
#include "engine/input/touch.h"
#include "engine/runtime.h"
#include "engine/scene/event.h"

namespace stage {

// Touches, the pointer and the back key, refreshed at Phase::Input from SDL's events and
// from scripted input (replays, tests), which take the same path once translated.
//
// Positions are pixels from the window's top-left corner, x right and y down, as SDL gives
// them. The left mouse button acts as a finger while no real touch is down. A touch that
// begins or ends is reported in that phase for one whole frame: when a finger's next event
// would overwrite a Began or an Ended in the same frame, it waits for the next frame.
class Input : public System {
public:
    explicit Input(Runtime& rt);

    // Touches down, plus those that ended or were cancelled this frame. With multi-touch
    // off, at most 1. Leaves out the touches taken by a block (see `blocked`).
    int touchCount() const;
    // Touch `index` (< touchCount()), oldest first. Out of range asserts in debug builds and
    // reads as a cancelled touch otherwise.
    const Touch& touch(int index) const;

    // While this returns true, something drawn over the game (a full-screen ad) takes every
    // touch. It is read at each Phase::Input: from then on the game sees no touch that is
    // down during the block, for the rest of that touch's life, so it never sees half of one
    // (a move or an end without its begin). A touch the game already saw is reported once
    // more, as Canceled, so that a drag or a pan in progress ends. The pointer only hovers
    // meanwhile. None: never blocked.
    std::function<bool()> blocked;
    bool isBlocked() const { return blocked && blocked(); }
    // Every touch, blocked or not, for the view that holds the block (its close button).
    int rawTouchCount() const;
    const Touch& rawTouch(int index) const;

    // The primary pointer: touch 0 while there is one, else the mouse (pixels).
    Vec2 pointerPosition() const;
    bool pointerHeld() const;      // touch 0 is down (began, moved or stationary)
    bool pointerPressed() const;   // touch 0 began this frame
    bool pointerReleased() const;  // touch 0 ended or was cancelled this frame

    // The back key (Escape, or Android's back) was pressed this frame.
    bool backPressed() const { return back_; }
    // A key went down this frame (no repeats), e.g. a debug view's toggle.
    bool keyPressed(SDL_Keycode key) const;

    // The app is away from the player: in the background (Android, from
    // SDL_APP_WILLENTERBACKGROUND to SDL_APP_DIDENTERFOREGROUND), or its window has lost the
    // focus or is minimised or hidden (desktop). Touches down when it went away end as
    // Canceled; sound pauses until it is back.
    bool appAway() const { return inBackground_ || unfocused_ || minimised_; }

    // When off, only the first finger counts: later fingers are ignored until it lifts.
    bool multiTouchEnabled = true;
    // Window size in pixels used to place touches when SDL names no window; (0, 0) means
    // the project's window size.
    Vec2 screenSize;

    // Scripted input, applied at the next Phase::Input. `finger` tells fingers apart.
    void injectTouchDown(Vec2 px, int finger = 0);
    void injectTouchMove(Vec2 px, int finger = 0);
    void injectTouchUp(Vec2 px, int finger = 0);
    void injectBack();
    // An SDL event handled at the next Phase::Input exactly like a polled one.
    void queueSdlEvent(const SDL_Event& e);

    // Every SDL event, as it is polled or dequeued (window resizes, text, keys ...).
    Event<const SDL_Event&> sdlEvents;

    static constexpr Phases kPhases{Phase::Input};
    void run(Phase phase, Runtime& rt) override;
    // "input": touches, pointer and the multi-touch switch.
    void dump(nlohmann::json& out) const override;

private:
    struct FingerKey {
        InputEvent::Source source;
        std::int64_t finger;
        bool operator==(const FingerKey&) const = default;
    };
    struct Live {
        FingerKey key;
        Touch touch;
        bool hidden = false;  // down during a block: the game no longer sees it
        bool seen = false;    // the game saw it in a frame
    };

    void beginFrame();
    void handleSdl(const SDL_Event& e);
    void trackAppState(const SDL_Event& e);
    void apply(const InputEvent& e);
    void down(const InputEvent& e, FingerKey key);
    void end(const InputEvent& e, FingerKey key);
    void carry(const InputEvent& e, FingerKey key);
    Live* find(FingerKey key);
    void refreshShown();
    bool realTouchDown() const;
    int freeFingerId() const;
    void inject(InputEvent::Kind kind, Vec2 px, int finger);

    Runtime& rt_;
    std::vector<Live> live_;
    std::vector<Touch> shown_;             // what the game sees this frame
    std::vector<InputEvent> queued_;       // scripted, for the next frame
    std::vector<SDL_Event> queuedSdl_;
    std::vector<InputEvent> pending_;      // this frame's events, in order
    std::vector<InputEvent> carried_;      // held back to the next frame
    std::vector<FingerKey> carriedKeys_;   // fingers with an event held back this frame
    std::vector<FingerKey> ignored_;       // fingers refused while multi-touch is off
    std::vector<SDL_Keycode> keys_;
    Vec2 mouse_;
    bool back_ = false;
    bool inBackground_ = false;
    bool unfocused_ = false;
    bool minimised_ = false;
};

} // namespace stage

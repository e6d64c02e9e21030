/*
 * Turns SDL events and scripted input into per-finger touches that keep a Began or an end for a
 * whole frame. Each run drops the touches that ended, builds the event list (held-back events,
 * then scripted touches, then SDL's), applies it in order to live_, and copies what the game may
 * see into shown_. The plain getters read shown_, the raw ones live_. An event that would
 * overwrite a phase too early goes through carry into the next frame's list.
 */
#include "engine/input/input.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <nlohmann/json.hpp>

namespace stage {

namespace {

// A touch in either phase stays in live_, still holding its finger id, until the next beginFrame
// erases it.
bool over(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

} // namespace

const char* touchPhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Canceled: return "Canceled";
    }
    return "?";
}

Input::Input(Runtime& rt) : rt_(rt) {
    live_.reserve(10);
    shown_.reserve(10);
    pending_.reserve(64);
    carried_.reserve(16);
}

namespace {
// Out of range is a caller's mistake; it reads as a cancelled touch rather than garbage.
const Touch kNoTouch{0, {}, {}, TouchPhase::Canceled, false};
} // namespace

int Input::touchCount() const {
    int n = static_cast<int>(shown_.size());
    return multiTouchEnabled ? n : std::min(n, 1);
}

// An in-range reference points into shown_, which refreshShown rebuilds, so it must not be kept
// past the frame.
const Touch& Input::touch(int index) const {
    assert(index >= 0 && index < touchCount() && "touch index out of range");
    if (index < 0 || index >= touchCount()) return kNoTouch;
    return shown_[static_cast<std::size_t>(index)];
}

int Input::rawTouchCount() const {
    int n = static_cast<int>(live_.size());
    return multiTouchEnabled ? n : std::min(n, 1);
}

const Touch& Input::rawTouch(int index) const {
    assert(index >= 0 && index < rawTouchCount() && "touch index out of range");
    if (index < 0 || index >= rawTouchCount()) return kNoTouch;
    return live_[static_cast<std::size_t>(index)].touch;
}

Vec2 Input::pointerPosition() const { return touchCount() == 0 ? mouse_ : touch(0).position; }
bool Input::pointerHeld() const { return touchCount() > 0 && !over(touch(0).phase); }
bool Input::pointerPressed() const { return touchCount() > 0 && touch(0).phase == TouchPhase::Began; }
bool Input::pointerReleased() const { return touchCount() > 0 && over(touch(0).phase); }

bool Input::keyPressed(SDL_Keycode key) const { return std::find(keys_.begin(), keys_.end(), key) != keys_.end(); }

void Input::inject(InputEvent::Kind kind, Vec2 px, int finger) {
    InputEvent e;
    e.kind = kind;
    // The source is part of the finger's key, so script finger 0 stays apart from platform finger
    // 0 and from the mouse, which also uses 0.
    e.source = InputEvent::Source::Script;
    e.finger = finger;
    e.position = px;
    queued_.push_back(e);
}
void Input::injectTouchDown(Vec2 px, int finger) { inject(InputEvent::Kind::Down, px, finger); }
void Input::injectTouchMove(Vec2 px, int finger) { inject(InputEvent::Kind::Move, px, finger); }
void Input::injectTouchUp(Vec2 px, int finger) { inject(InputEvent::Kind::Up, px, finger); }
void Input::injectBack() { inject(InputEvent::Kind::Back, {}, 0); }
void Input::queueSdlEvent(const SDL_Event& e) { queuedSdl_.push_back(e); }

void Input::run(Phase, Runtime& rt) {
    beginFrame();
    // Scripted SDL events go first, as if they had been polled before the real ones.
    for (std::size_t i = 0; i < queuedSdl_.size(); ++i) handleSdl(queuedSdl_[i]);
    queuedSdl_.clear();
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) handleSdl(e);
    }
    for (std::size_t i = 0; i < pending_.size(); ++i) apply(pending_[i]);
    refreshShown();
}

void Input::refreshShown() {
    // Asked once, so that all touches of the frame get the same answer.
    const bool block = isBlocked();
    shown_.clear();
    for (Live& l : live_) {
        if (block && !l.hidden) {
            // Nothing clears this flag, so a finger held past the end of the block stays invisible
            // until it lifts and comes down again.
            l.hidden = true;
            if (l.seen) {
                // Taken away from the game: it hears the touch end, once.
                Touch t = l.touch;
                // A touch that ended by itself in this very frame keeps its own final phase.
                if (!over(t.phase)) t.phase = TouchPhase::Canceled;
                shown_.push_back(t);
            }
        }
        if (l.hidden) continue;
        l.seen = true;
        shown_.push_back(l.touch);
    }
}

void Input::beginFrame() {
    std::erase_if(live_, [](const Live& l) { return over(l.touch.phase); });
    for (auto& l : live_) {
        l.touch.phase = TouchPhase::Stationary;
        l.touch.deltaPosition = {};
    }
    back_ = false;
    keys_.clear();
    // A key left here would make apply hold back that finger's events again in every frame.
    carriedKeys_.clear();
    // Held-back events run before this frame's. Down, Move and Up polled together give Began now
    // with two events carried; next frame both apply, giving Ended with the whole delta.
    std::swap(pending_, carried_);
    carried_.clear();
    pending_.insert(pending_.end(), queued_.begin(), queued_.end());
    queued_.clear();
}

void Input::trackAppState(const SDL_Event& e) {
    // The three flags are separate because their events come separately: gaining focus must not
    // mark a minimised window as shown.
    switch (e.type) {
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND: inBackground_ = true; return;
        case SDL_APP_DIDENTERFOREGROUND: inBackground_ = false; return;
        case SDL_WINDOWEVENT: break;
        default: return;
    }
    switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: unfocused_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: unfocused_ = false; break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: minimised_ = true; break;
        // Some window managers show a restored window without a RESTORED event.
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: minimised_ = false; break;
        default: break;
    }
}

void Input::handleSdl(const SDL_Event& e) {
    // Listeners hear of each event first, even one the touch model ignores.
    sdlEvents.raise(e);
    trackAppState(e);
    if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
        rt_.quitRequested = true;
    // Escape is recorded here and also becomes a Back event below.
    if (e.type == SDL_KEYDOWN && !e.key.repeat) keys_.push_back(e.key.keysym.sym);
    // Both sides must be positive: (0, 0) and (800, 0) each fall back to the project's size.
    Vec2 fallback = screenSize.x > 0 && screenSize.y > 0 ? screenSize : rt_.project.windowSize;
    InputEvent t;
    if (translateSdlEvent(e, fallback, t)) pending_.push_back(t);
}

// The result points into live_ and is valid only until that vector grows or is erased from.
Input::Live* Input::find(FingerKey key) {
    for (auto& l : live_)
        if (l.key == key) return &l;
    return nullptr;
}

// Scripted fingers count as real, and so does a touch that ended this frame.
bool Input::realTouchDown() const {
    return std::any_of(live_.begin(), live_.end(),
                       [](const Live& l) { return l.key.source != InputEvent::Source::Mouse; });
}

// Ends because live_ is finite: with ids 0 and 2 taken it returns 1.
int Input::freeFingerId() const {
    for (int id = 0;; ++id)
        if (std::none_of(live_.begin(), live_.end(), [id](const Live& l) { return l.touch.fingerId == id; }))
            return id;
}

// Recording the key holds back the finger's later events too. Without it, an Up behind a waiting
// Down would find no touch to end and be dropped, leaving the new touch down.
void Input::carry(const InputEvent& e, FingerKey key) {
    carried_.push_back(e);
    carriedKeys_.push_back(key);
}

void Input::apply(const InputEvent& e) {
    using K = InputEvent::Kind;
    if (e.kind == K::Back) { back_ = true; return; }
    if (e.kind == K::CancelAll) {
        // Each live finger gets its own Cancel, so the usual rules hold: a touch that is Began now
        // is cancelled in the next frame.
        for (std::size_t i = 0; i < live_.size(); ++i) {
            InputEvent c;
            c.kind = K::Cancel;
            c.source = live_[i].key.source;
            c.finger = live_[i].key.finger;
            apply(c);
        }
        return;
    }
    FingerKey key{e.source, e.finger};
    // Set before any touch is looked up, so that the mouse can hover without one. The Cancel
    // events made above carry no position.
    if (e.source == InputEvent::Source::Mouse && e.kind != K::Cancel) mouse_ = e.position;
    // Later events of a finger that already waits keep their order behind it.
    if (std::find(carriedKeys_.begin(), carriedKeys_.end(), key) != carriedKeys_.end()) {
        carried_.push_back(e);
        return;
    }
    switch (e.kind) {
        case K::Down: down(e, key); break;
        case K::Move: {
            Live* l = find(key);
            // A hovering mouse or an ignored finger has no live touch.
            if (!l) return;
            if (l->touch.phase == TouchPhase::Began || over(l->touch.phase)) { carry(e, key); return; }
            if (e.position == l->touch.position) return;
            // Moves within a frame add up: x going from 10 to 13 to 17 gives a delta of 7.
            l->touch.deltaPosition += e.position - l->touch.position;
            l->touch.position = e.position;
            l->touch.phase = TouchPhase::Moved;
            break;
        }
        case K::Up:
        case K::Cancel: end(e, key); break;
        default: break;
    }
}

void Input::down(const InputEvent& e, FingerKey key) {
    // A mouse press refused here makes no touch, so its later moves and release change nothing.
    if (e.source == InputEvent::Source::Mouse && realTouchDown()) return;
    if (Live* l = find(key)) {
        // The same finger lifted this frame and comes down again: a new touch next frame.
        if (over(l->touch.phase)) carry(e, key);
        return;
    }
    if (!multiTouchEnabled && !live_.empty()) {
        bool allOver = std::all_of(live_.begin(), live_.end(), [](const Live& l) { return over(l.touch.phase); });
        // If the earlier finger has just ended, the new one waits a frame and then begins. If it
        // is still down, the new one is ignored until its own Up or Cancel.
        if (allOver) carry(e, key);
        else if (std::find(ignored_.begin(), ignored_.end(), key) == ignored_.end()) ignored_.push_back(key);
        return;
    }
    Touch t;
    t.fingerId = freeFingerId();
    t.position = e.position;
    t.phase = TouchPhase::Began;
    t.fromMouse = e.source == InputEvent::Source::Mouse;
    live_.push_back({key, t});
}

void Input::end(const InputEvent& e, FingerKey key) {
    if (auto it = std::find(ignored_.begin(), ignored_.end(), key); it != ignored_.end()) {
        // Forgetting the finger as it lifts lets its next Down be judged afresh.
        ignored_.erase(it);
        return;
    }
    Live* l = find(key);
    if (!l || over(l->touch.phase)) return;
    // Began must last the whole frame, so a quick tap ends in the next one.
    if (l->touch.phase == TouchPhase::Began) { carry(e, key); return; }
    if (e.kind == InputEvent::Kind::Up) {
        // An Up brings a final position, which counts into the delta; a Cancel leaves the touch
        // where it was.
        l->touch.deltaPosition += e.position - l->touch.position;
        l->touch.position = e.position;
        l->touch.phase = TouchPhase::Ended;
    } else {
        l->touch.phase = TouchPhase::Canceled;
    }
}

void Input::dump(nlohmann::json& out) const {
    nlohmann::json touches = nlohmann::json::array();
    // Reads through the game's view, so touches hidden by a block are absent.
    for (int i = 0; i < touchCount(); ++i) {
        const Touch& t = touch(i);
        touches.push_back({{"fingerId", t.fingerId}, {"phase", touchPhaseName(t.phase)},
                           {"position", {t.position.x, t.position.y}}, {"fromMouse", t.fromMouse}});
    }
    Vec2 p = pointerPosition();
    out["input"] = {{"touches", touches}, {"pointer", {p.x, p.y}}, {"pointerHeld", pointerHeld()},
                    {"multiTouchEnabled", multiTouchEnabled}};
}

} // namespace stage

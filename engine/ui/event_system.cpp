/*
 * Turns pointer states into presses, slider values and button clicks, and draws the screen
 * canvases. Each pass reads the pointers, lays out the canvases, compares every pointer with the
 * track kept under its finger id to tell a new press from a hold or a release, and delivers the
 * gathered clicks last. The canvas list is kept in drawing order, which hit tests walk in reverse.
 * Drawing lays the canvases out again, unless the screen cover test has just done so.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/content/codecs.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_rect.h"

namespace stage {

namespace {

// The pointer's place across a slider's track, 0 at its left edge, 1 at its right.
float sliderValueAt(const Slider& s, Vec2 p) {
    // The track is the parent rectangle of the handle, or failing that of the fill; a slider with
    // neither uses its own rectangle. On a track starting at 100 and 200 pixels wide, x = 150
    // gives 0.25. The result is not clamped here.
    const UiRect* track = nullptr;
    for (const Ref<UiRect>* part : {&s.handleRect, &s.fillRect})
        if (UiRect* r = part->get(); r && r->transform().parent())
            if ((track = r->transform().parent()->object().getComponent<UiRect>())) break;
    ScreenRect area = track ? track->screenRect() : ScreenRect{};
    if (!track)
        if (UiRect* own = s.object().getComponent<UiRect>()) area = own->screenRect();
    // Without a width there is nothing to measure against, so the slider keeps its value.
    if (area.w <= 0) return s.value();
    return (p.x - area.x) / area.w;
}

} // namespace

bool EventSystem::isPointerOverUI(int fingerId) const {
    for (const auto& t : tracks_)
        if (t.fingerId == fingerId) return t.over;
    return false;
}

SceneObject* EventSystem::selectedObject() const {
    Selectable* s = selected_.get();
    return s ? &s->object() : nullptr;
}

Vec2 EventSystem::screenSize() const { return platform.screenSize ? platform.screenSize() : rt_.project.windowSize; }

UiView EventSystem::view() const {
    UiView v;
    v.screenSize = screenSize();
    v.referenceResolution = rt_.project.referenceResolution;
    v.pixelsPerUnit = rt_.project.pixelsPerUnit;
    v.worldToScreen = platform.worldToScreen;
    return v;
}

void EventSystem::addCanvas(Canvas* c) {
    for (auto& e : canvases_)
        if (e.canvas == c) return;
    // `laidOut` starts false, so hit tests and drawing skip the canvas until a layout pass has
    // built it. The layout sits behind a pointer, so sorting the entries moves no node lists.
    canvases_.push_back({c, std::make_unique<CanvasLayout>(), false});
    orderDirty_ = true;
}

void EventSystem::removeCanvas(Canvas* c) {
    std::erase_if(canvases_, [c](const CanvasEntry& e) { return e.canvas == c; });
}

void EventSystem::sortCanvases() {
    // World canvases first (they are under every screen canvas), each group in drawing
    // order. Serials are unique, so the order is total and std::sort (which does not
    // allocate, unlike stable_sort) gives the same result every run.
    const Project& project = rt_.project;
    auto key = [&project](const Canvas* c) {
        // false sorts before true, which puts world canvases first. Screen canvases share layer 0,
        // so their sorting layer name has no effect.
        const bool screen = c->renderMode == CanvasRenderMode::ScreenSpace;
        const int layer = screen ? 0 : project.sortingLayerIndex(c->sortingLayerName);
        return std::tuple(screen, layer, c->sortingOrder, c->object().serial());
    };
    std::sort(canvases_.begin(), canvases_.end(),
              [&key](const CanvasEntry& a, const CanvasEntry& b) { return key(a.canvas) < key(b.canvas); });
}

void EventSystem::layout() {
    // Held in a member because each CanvasLayout keeps a pointer to the view it was built with.
    view_ = view();
    sortCanvases();
    for (auto& e : canvases_) {
        e.canvas->syncWorldSort();
        // A disabled or nested canvas is not built and may still hold old nodes; `laidOut` is what
        // keeps them from being hit or drawn.
        e.laidOut = e.canvas->isActiveAndEnabled() && e.canvas->isRootCanvas() && e.layout->build(*e.canvas, view_);
    }
}

EventSystem::Hit EventSystem::hitTest(Vec2 p) const {
    // The first canvas hit ends the search, even when the element hit belongs to no selectable, so
    // it shields the canvases below.
    for (auto it = canvases_.rbegin(); it != canvases_.rend(); ++it) {
        if (!it->laidOut) continue;
        const int n = it->layout->hitTest(p);
        if (n < 0) continue;
        return {it->layout->nodes()[n].object, it->layout->selectableOf(n)};
    }
    return {};
}

EventSystem::PointerTrack& EventSystem::track(int fingerId) {
    for (auto& t : tracks_)
        if (t.fingerId == fingerId) return t;
    // Adding a track may move the others, so a reference returned earlier is good only until a new
    // finger id arrives.
    tracks_.push_back({});
    tracks_.back().fingerId = fingerId;
    return tracks_.back();
}

void EventSystem::release(PointerTrack& t, Selectable* under) {
    Selectable* target = t.pressTarget.get();
    t.pressTarget.reset();
    t.pressed = false;
    if (!target) return;
    target->pressed_ = false;
    // The click is queued, not run, so handlers cannot change the UI while other pointers are
    // still being processed. A null `under` never equals the target and so never clicks.
    if (auto* b = dynamic_cast<Button*>(target); b && under == target && b->isInteractable()) clicks_.push_back(b);
}

void EventSystem::processPointer(const PointerState& p, PointerTrack& t) {
    const Hit hit = hitTest(p.position);
    t.over = hit.object != nullptr;
    t.seen = true;
    // Only the change from up to down is a press; a pointer that slides onto a button while
    // already down does not press it.
    if (p.pressed && !t.pressed) {
        t.pressed = true;
        // The focus moves to what was pressed: a usable button or slider, or nothing.
        Selectable* s = hit.selectable && hit.selectable->isInteractable() ? hit.selectable : nullptr;
        selected_ = s;
        t.pressTarget = s;
        if (s) s->pressed_ = true;
        if (auto* slider = dynamic_cast<Slider*>(s)) slider->setValue(sliderValueAt(*slider, p.position));
        return;
    }
    if (p.pressed) {
        Selectable* target = t.pressTarget.get();
        if (!target) return;
        // A target that stops being interactable loses the press for good. `t.pressed` stays true,
        // so the pointer has to be lifted before it can press again.
        if (!target->isInteractable()) {
            target->pressed_ = false;
            t.pressTarget.reset();
            return;
        }
        if (auto* slider = dynamic_cast<Slider*>(target)) {
            // A slider follows the pointer even when it leaves the track, whereas a button shows
            // as pressed only while the pointer is over it.
            slider->setValue(sliderValueAt(*slider, p.position));
        } else {
            target->pressed_ = hit.selectable == target;
        }
        return;
    }
    if (t.pressed) release(t, hit.selectable);
}

// This also forgets that the pointers are down, so one still held counts as a new press at the
// next pass unless the caller records it again, as run() does while input is blocked.
void EventSystem::dropAllPresses() {
    for (auto& t : tracks_) {
        if (Selectable* s = t.pressTarget.get()) s->pressed_ = false;
        t.pressTarget.reset();
        t.over = false;
        t.pressed = false;
    }
}

void EventSystem::run(Phase, Runtime& rt) {
    pointers_.clear();
    if (platform.readPointers) platform.readPointers(pointers_);
    if (platform.inputBlocked && platform.inputBlocked()) {
        // A pointer held when the block ends must be lifted before it presses again.
        dropAllPresses();
        // Set after the drop, which clears the flag in every track. The pointer is then down
        // without a target, so holding it does nothing and lifting it clicks nothing.
        for (const auto& p : pointers_) track(p.fingerId).pressed = p.pressed;
        return;
    }
    // Comes before the pointers, since hit tests and slider values read the rectangles this
    // computes.
    layout();
    for (auto& t : tracks_) t.seen = false;
    for (const auto& p : pointers_) processPointer(p, track(p.fingerId));
    // A pointer that vanished (a cancelled touch) releases without a click.
    for (auto& t : tracks_)
        if (!t.seen) {
            if (t.pressed) release(t, nullptr);
            t.over = false;
        }
    // An earlier handler may destroy or disable a later button: the reference is checked here, and
    // Click() tests isInteractable() again.
    for (auto& b : clicks_)
        if (Button* button = b.get()) button->Click();
    clicks_.clear();
}

void EventSystem::drawScreenCanvases(UiPainter& painter) {
    if (!laidOutForDrawing_) layout();
    // Used up by one drawing, so the next one lays out afresh unless the cover test runs before
    // it.
    laidOutForDrawing_ = false;
    for (auto& e : canvases_)
        if (e.laidOut && e.canvas->renderMode == CanvasRenderMode::ScreenSpace) e.layout->draw(painter);
}

bool EventSystem::screenCanvasesCoverScreen(UiPainter& painter) {
    layout();
    laidOutForDrawing_ = true;
    for (auto& e : canvases_) {
        if (!e.laidOut || e.canvas->renderMode != CanvasRenderMode::ScreenSpace) continue;
        // Has to come before the paints() test below, because it also sets the state tints which
        // that test reads.
        if (e.layout->firstPaintCoversScreen(painter)) return true;
        // A canvas that paints nothing lets the next one decide.
        if (std::any_of(e.layout->nodes().begin(), e.layout->nodes().end(),
                        [](const UiNode& n) { return CanvasLayout::paints(n); }))
            return false;
    }
    return false;
}

void EventSystem::drawCanvas(Canvas& canvas, UiPainter& painter) {
    for (auto& e : canvases_) {
        if (e.canvas != &canvas) continue;
        view_ = view();
        // Only this entry is rebuilt; the other canvases keep their last layout. A canvas that was
        // never added draws nothing.
        e.laidOut = canvas.isActiveAndEnabled() && canvas.isRootCanvas() && e.layout->build(canvas, view_);
        if (e.laidOut) e.layout->draw(painter);
        return;
    }
}

void EventSystem::sceneUnloading(Runtime&) {
    // Clears the pressed state and the selection so that neither carries over from the scene being
    // unloaded.
    dropAllPresses();
    selected_.reset();
}

void EventSystem::dump(nlohmann::json& out) const {
    nlohmann::json ui;
    SceneObject* sel = selectedObject();
    // Written as null when nothing is selected, so the key is present in every dump.
    ui["selected"] = sel ? nlohmann::json(objectPath(sel)) : nlohmann::json(nullptr);
    nlohmann::json over = nlohmann::json::array();
    for (const auto& t : tracks_)
        if (t.over) over.push_back(t.fingerId);
    ui["pointersOverUI"] = over;
    out["ui"] = ui;
}

} // namespace stage

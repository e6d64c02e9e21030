#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/runtime.h"
#include "engine/scene/handle.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_layout.h"
#include "engine/ui/pointer.h"
#include "engine/ui/selectable.h"

namespace stage {

class Canvas;
class UiPainter;
class RenderContext;

// What the event system reads from the platform; the program (or installUi) wires it.
struct UiPlatform {
    PointerSource readPointers;                  // none: no pointers
    std::function<Vec2()> screenSize;            // pixels; none: the project's window size
    std::function<Vec2(Vec2 world)> worldToScreen;  // pixels, y down; none: world canvases get no input
    // True while something above the UI takes all input (a full-screen ad): every press
    // in progress is dropped and nothing is over the UI.
    std::function<bool()> inputBlocked;
};

// The UI's input: at Phase::UI it lays out the active canvases and hit-tests every pointer
// (each finger by its id, and the mouse) against their raycast targets, topmost first
// (screen canvases by sortingOrder then creation, over world canvases in their world
// sort; later siblings over earlier ones).
//   - A press on a button or slider (or a raycast target inside one) selects it; a press
//     on any other UI element or outside every UI element clears the selection.
//   - A button clicks when the pointer that pressed it is released over it; clicks are
//     gathered during the pass and delivered at its end, in pointer order.
//   - A slider takes its value from the pointer while pressed.
// It also draws the screen-space canvases (drawScreenCanvases), in the same order.
class EventSystem : public System {
public:
    explicit EventSystem(Runtime& rt) : rt_(rt) {}
    UiPlatform platform;

    // Whether the pointer with this finger id (kMousePointerId for the mouse) was over a
    // raycast-target element of an active canvas in this frame's UI pass.
    bool isPointerOverUI(int fingerId = kMousePointerId) const;
    // The selected button or slider, or null.
    Selectable* selected() const { return selected_.get(); }
    SceneObject* selectedObject() const;
    void setSelected(Selectable* s) { selected_ = s; }

    // The topmost raycast target under a screen point (pixels) in the last layout, and the
    // button or slider it belongs to; null when there is none.
    struct Hit { SceneObject* object = nullptr; Selectable* selectable = nullptr; };
    Hit hitTest(Vec2 screenPoint) const;

    // Lays out every active canvas now (done at Phase::UI and before drawing).
    void layout();
    // Draws the screen-space canvases, lowest sortingOrder first.
    void drawScreenCanvases(UiPainter& painter);
    // Whether the first thing drawScreenCanvases would paint hides the whole screen (an
    // opaque picture over all of it): what is drawn before it (the world, the clear) cannot
    // be seen. Lays the canvases out.
    bool screenCanvasesCoverScreen(UiPainter& painter);
    // Lays out and draws one canvas (a world canvas from the world's sort).
    void drawCanvas(Canvas& canvas, UiPainter& painter);

    Vec2 screenSize() const;
    UiView view() const;

    // Gives world canvases a painter over the renderer's context (set by wire).
    std::function<void(RenderContext&, const std::function<void(UiPainter&)>&)> worldCanvasPainter;

    void addCanvas(Canvas* c);
    void removeCanvas(Canvas* c);

    static constexpr Phases kPhases{Phase::UI};
    // Connects the platform parts that are not set yet to the run's systems (install.cpp):
    // pointers from the Input system, the Renderer's screen size, world-to-screen through
    // the main camera; and draws the canvases in the renderer.
    void wire(Runtime& rt) override;
    void run(Phase phase, Runtime& rt) override;
    void sceneUnloading(Runtime& rt) override;
    void dump(nlohmann::json& out) const override;

private:
    struct CanvasEntry {
        Canvas* canvas = nullptr;
        std::unique_ptr<CanvasLayout> layout;
        bool laidOut = false;
    };
    struct PointerTrack {
        int fingerId = kMousePointerId;
        bool pressed = false;
        bool over = false;
        bool seen = false;
        Ref<Selectable> pressTarget;
    };
    void sortCanvases();
    void processPointer(const PointerState& p, PointerTrack& t);
    void release(PointerTrack& t, Selectable* under);
    PointerTrack& track(int fingerId);
    void dropAllPresses();

    Runtime& rt_;
    std::vector<CanvasEntry> canvases_;  // drawing order
    bool orderDirty_ = true;
    std::vector<PointerState> pointers_;
    std::vector<PointerTrack> tracks_;
    std::vector<Ref<Button>> clicks_;
    Ref<Selectable> selected_;
    UiView view_;
    // Laid out by screenCanvasesCoverScreen for this frame's drawing: drawScreenCanvases,
    // which follows it within the frame's drawing, need not lay out again.
    bool laidOutForDrawing_ = false;
};

} // namespace stage

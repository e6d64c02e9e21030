#pragma once
#include <functional>
#include <vector>

#include "engine/scene/math.h"
#include "engine/ui/screen_rect.h"

namespace stage {

class Canvas;
class SceneObject;
class UiRect;
class UiGraphic;
class Selectable;
class UiPainter;

// What a layout pass needs to know about the screen.
struct UiView {
    Vec2 screenSize{1920, 1080};       // pixels
    Vec2 referenceResolution{1920, 1080};
    float pixelsPerUnit = 100;         // world canvases: canvas units per world unit
    // World point to screen pixels (top-left origin, y down); world canvases are skipped
    // without it.
    std::function<Vec2(Vec2 world)> worldToScreen;
};

// One laid-out element of a canvas, in drawing order (parents before children, siblings
// in order).
struct UiNode {
    SceneObject* object = nullptr;
    UiRect* rect = nullptr;            // null: the element fills its parent
    UiGraphic* graphic = nullptr;
    Selectable* selectable = nullptr;
    int parent = -1;                   // index of the parent node, -1 for the canvas
    ScreenRect screen;                 // pixels
    float pixelsPerUnit = 1;           // screen pixels per canvas unit of this element
};

// Lays out one canvas's active elements: their rectangles in canvas units and on the
// screen. The node list is reused from pass to pass, so a steady UI allocates nothing.
class CanvasLayout {
public:
    // False (and no nodes) when the canvas cannot be laid out (a world canvas without a
    // world-to-screen mapping).
    bool build(Canvas& canvas, const UiView& view);
    const std::vector<UiNode>& nodes() const { return nodes_; }

    // The topmost raycast target under `p` (pixels), or -1.
    int hitTest(Vec2 p) const;
    // The selectable of a node or of its nearest ancestor node that has one.
    Selectable* selectableOf(int node) const;

    // Draws the nodes in order; graphics targeted by buttons and sliders get their state tint.
    void draw(UiPainter& painter) const;
    // Whether the first element draw() paints is a picture that hides the whole screen (an
    // opaque image over all of it), and false when it paints nothing. Sets the state tints.
    bool firstPaintCoversScreen(UiPainter& painter) const;
    // Whether draw() paints the node (with its draw colour and state tint).
    static bool paints(const UiNode& node);

private:
    // Sets each graphic's state tint from the button or slider that tints it (white otherwise).
    void applyStateTints() const;

    struct Mapping { Vec2 scale{1, 1}; Vec2 offset; };
    void visit(SceneObject& o, int parent, const Rect& parentRect, const Mapping& m);
    ScreenRect toScreen(const Rect& canvasRect) const;

    std::vector<UiNode> nodes_;
    bool world_ = false;
    float screenHeight_ = 0;
    float scale_ = 1;
    Affine canvasToWorld_;
    const UiView* view_ = nullptr;
};

} // namespace stage

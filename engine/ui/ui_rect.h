#pragma once
#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "engine/ui/layout.h"
#include "engine/ui/screen_rect.h"

namespace stage {

// The anchored rectangle of a UI element inside its parent's rectangle (the canvas for a
// top element). Units are canvas units: pixels of the project's reference resolution, y up.
// The anchored position is the transform's local x and y, so a tween of the local
// position moves the element from its anchors. The local scale scales the element and its
// children about the pivot; rotation is not applied to UI.
class UiRect : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{0, 0};  // 0: a stretched element is exactly its anchors' span

    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 p);
    AnchoredLayout layout() const;

    // The rectangle from the last layout pass (drawing or hit-testing): in the parent's
    // canvas units before scaling, and on the screen in pixels. Zero before the first pass.
    Rect rect() const { return rect_; }
    ScreenRect screenRect() const { return screenRect_; }

    template <class B> static void describe(B& b);

private:
    friend class CanvasLayout;
    Rect rect_{};
    ScreenRect screenRect_{};
};

} // namespace stage

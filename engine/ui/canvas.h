#pragma once
#include <string>

#include "engine/render/drawable.h"
#include "engine/scene/component.h"

namespace stage {

enum class CanvasRenderMode {
    ScreenSpace,  // over the whole screen, drawn after the world
    WorldSpace,   // a rectangle in the world, sorted with the sprites
};

// The root of a UI tree. Its UiRect children are laid out in canvas units.
//
// Screen space: the canvas covers the screen. One canvas unit is one pixel of the
// project's reference resolution (1920x1080) scaled to the screen: the scale follows the
// screen's width at a `match` of 0, its height at 1, and a blend of both in between
// (0.5 by default, so that phones from 4:3 to 20:9 keep the UI's proportions). Screen
// canvases are drawn by sortingOrder, then by creation, after the world.
//
// World space: the canvas's own UiRect gives its size and pivot in canvas units, which are
// art pixels: the project's pixelsPerUnit (100) of them make one world unit, and the
// object's transform places and scales the canvas in the world (a 240 x 140 canvas is
// 2.4 x 1.4 world units at scale 1). It is drawn in the world's sort by sortingLayerName
// and sortingOrder, axis-aligned (the transform's rotation is not applied).
//
// A canvas under another canvas is laid out and drawn as part of its parent.
class Canvas : public Component, public Drawable {
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
    float match = 0.5f;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    // Canvas units to pixels from the last layout pass (screen space), 1 before it.
    float scaleFactor() const { return scaleFactor_; }
    // A canvas with no enabled canvas above it.
    bool isRootCanvas() const;

    void onEnable() override;
    void onDisable() override;
    // Joins or leaves the renderer's world sort after a change of renderMode (called by
    // the event system every frame).
    void syncWorldSort();

    // A world canvas in the renderer's sort.
    const std::string& drawLayerName() const override { return sortingLayerName; }
    int drawOrder() const override { return sortingOrder; }
    const Component& drawOwner() const override { return *this; }
    void draw(RenderContext& ctx) override;

    template <class B> static void describe(B& b);

private:
    friend class CanvasLayout;
    float scaleFactor_ = 1;
};

} // namespace stage

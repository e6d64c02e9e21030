#pragma once
#include "engine/render/view.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace stage {

class Runtime;

// An orthographic camera: it looks at the world around its object's world position (x, y;
// its rotation and scale are not used). The main camera is the first enabled camera, in
// creation order, on an active object tagged "MainCamera"; the renderer draws the world
// through it, cleared with its background colour.
class Camera : public Component {
public:
    float orthographicSize = 5;  // half the view height, world units
    Color backgroundColor{0.55f, 0.8f, 0.95f, 1};

    // The screen size in pixels: the renderer's output, or the project's window size when
    // the run has no renderer.
    Vec2 screenSize() const;
    // The view of this camera on the current screen.
    View view() const;
    // A screen point (pixels from the top-left corner, y down) as a world point (z 0).
    Vec3 screenToWorldPoint(Vec2 pixels) const;
    // A world point as a screen point (pixels from the top-left corner, y down).
    Vec2 worldToScreenPoint(Vec3 world) const;
    // Half the view width in world units (orthographicSize times the aspect ratio).
    float halfWidth() const;

    // The main camera of a run, or null.
    static Camera* main(Runtime& rt);

    void onEnable() override;
    void onDisable() override;

    template <class B> static void describe(B& b) {
        b.field("orthographicSize", &Camera::orthographicSize);
        b.field("backgroundColor", &Camera::backgroundColor);
    }
};

// The screen size in pixels (see Camera::screenSize).
Vec2 screenSize(Runtime& rt);

} // namespace stage

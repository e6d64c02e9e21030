#pragma once
#include <algorithm>
#include <memory>

#include "engine/render/sprite.h"
#include "engine/scene/component.h"

namespace stage {

class RenderContext;

// A full-screen picture in front of the world and the UI canvases (behind only the ads
// SDK's views and the debug view): `texture` stretched over the whole screen, or plain
// `color` without one, drawn with `opacity` (0 invisible, 1 opaque; times color's alpha).
// A screen fader animates opacity. Several overlays draw in creation order.
class ScreenOverlay : public Component {
public:
    std::shared_ptr<Sprite> texture;
    Color color{0, 0, 0, 1};
    float opacity = 1;

    void onEnable() override;
    void onDisable() override;
    void drawOverlay(RenderContext& ctx) const;
    // Whether it hides the whole screen: a plain colour drawn fully opaque (a picture may
    // have see-through pixels).
    bool coversScreen() const { return !texture && color.a * std::clamp(opacity, 0.f, 1.f) >= 1; }

    template <class B> static void describe(B& b) {
        b.field("texture", &ScreenOverlay::texture);
        b.field("color", &ScreenOverlay::color);
        b.field("opacity", &ScreenOverlay::opacity);
    }
};

} // namespace stage

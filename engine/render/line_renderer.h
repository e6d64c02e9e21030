#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/drawable.h"
#include "engine/render/sprite.h"
#include "engine/scene/component.h"

namespace stage {

// Draws a polyline through `positions` as a strip of quads: the width goes from startWidth
// at the first point to endWidth at the last (world units, by distance along the line), the
// colour from startColor to endColor (a two-key gradient, alpha included). With a texture
// the image is stretched along the line once (its height across the width), tinted by the
// gradient; without one the strip is plain colour. Joins are mitred (at most 3 times the
// width). Positions are world points when useWorldSpace is set, else points in the object's
// local space.
class LineRenderer : public Component, public Drawable {
public:
    std::vector<Vec3> positions;
    bool useWorldSpace = true;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};
    std::shared_ptr<Sprite> texture;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    int positionCount() const { return static_cast<int>(positions.size()); }
    // Resizes the point list (new points at the origin).
    void setPositionCount(int n) { positions.resize(n > 0 ? static_cast<std::size_t>(n) : 0); }
    // Sets point i (ignored when out of range).
    void setPosition(int i, Vec3 p) {
        if (i >= 0 && i < positionCount()) positions[static_cast<std::size_t>(i)] = p;
    }
    Vec3 getPosition(int i) const { return i >= 0 && i < positionCount() ? positions[static_cast<std::size_t>(i)] : Vec3{}; }

    void onEnable() override;
    void onDisable() override;

    const std::string& drawLayerName() const override { return sortingLayerName; }
    int drawOrder() const override { return sortingOrder; }
    const Component& drawOwner() const override { return *this; }
    void draw(RenderContext& ctx) override;

    template <class B> static void describe(B& b) {
        b.field("positions", &LineRenderer::positions);
        b.field("useWorldSpace", &LineRenderer::useWorldSpace);
        b.field("startWidth", &LineRenderer::startWidth);
        b.field("endWidth", &LineRenderer::endWidth);
        b.field("startColor", &LineRenderer::startColor);
        b.field("endColor", &LineRenderer::endColor);
        b.field("texture", &LineRenderer::texture);
        b.field("sortingLayerName", &LineRenderer::sortingLayerName);
        b.field("sortingOrder", &LineRenderer::sortingOrder);
    }

private:
    std::vector<Vec2> world_;   // scratch: points in world units
    std::vector<float> along_;  // scratch: distance along the line
};

} // namespace stage

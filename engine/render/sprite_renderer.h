#pragma once
#include <memory>
#include <string>

#include "engine/render/drawable.h"
#include "engine/render/sprite.h"
#include "engine/scene/component.h"

namespace stage {

enum class SpriteDrawMode { Simple = 0, Sliced = 1 };

// Draws a sprite at its object's transform, tinted by `color` (alpha included), in the
// world sort (sortingLayerName, sortingOrder, creation order).
//   Simple: the sprite at its natural size (Sprite::size) times the transform's scale.
//   Sliced: nine-slice at `size` (world units, before the transform's scale); the sprite's
//           borders keep their size. A sliced renderer whose size is (0, 0) when it is
//           created takes the sprite's natural size.
// flipX / flipY mirror the sprite about its pivot.
class SpriteRenderer : public Component, public Drawable {
public:
    std::shared_ptr<Sprite> sprite;
    Color color{1, 1, 1, 1};
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    Vec2 size{0, 0};
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;

    // The size drawn before the transform's scale: `size` when sliced, the sprite's natural
    // size when simple; (0, 0) without a sprite.
    Vec2 drawnSize() const;
    // The world axis-aligned box around the drawn sprite (rotation and scale included; z
    // extent 0). Without a sprite: a zero box at the object's position.
    Bounds bounds() const;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

    const std::string& drawLayerName() const override { return sortingLayerName; }
    int drawOrder() const override { return sortingOrder; }
    const Component& drawOwner() const override { return *this; }
    void draw(RenderContext& ctx) override;
    bool drawBounds(Bounds& out) const override;
    bool coversScreen(RenderContext& ctx) override;

    template <class B> static void describe(B& b) {
        b.field("sprite", &SpriteRenderer::sprite);
        b.field("color", &SpriteRenderer::color);
        b.field("drawMode", &SpriteRenderer::drawMode);
        b.field("size", &SpriteRenderer::size);
        b.field("sortingLayerName", &SpriteRenderer::sortingLayerName);
        b.field("sortingOrder", &SpriteRenderer::sortingOrder);
        b.field("flipX", &SpriteRenderer::flipX);
        b.field("flipY", &SpriteRenderer::flipY);
    }
};

// The world axis-aligned box of a local rectangle under a local-to-world matrix.
Bounds worldBounds(const Affine& localToWorld, const Rect& local, float z);

} // namespace stage

#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/content/assets.h"
#include "engine/scene/math.h"

namespace stage {

enum class ImageFormat { Svg, Png };

// Nine-slice borders of a sprite in art pixels (the pixels of the file), measured inward
// from each edge. The corners keep their size when a sliced sprite is drawn bigger; the
// edges stretch along one axis and the centre along both.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    constexpr bool any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
    constexpr bool operator==(const SpriteBorder&) const = default;
};

// An image (SVG or PNG file) used as a sprite. Loading reads only its natural size; the
// pixels are rasterised later by the renderer's texture cache at the size the screen needs.
//
// An optional sidecar file "<image file>.sprite.json" next to the image configures it:
//   { "pivot": [0.5, 0.5], "border": [left, bottom, right, top], "pixelsPerUnit": 100 }
// pivot is normalised ((0, 0) the bottom-left corner, (1, 1) the top-right; default the
// centre), border in art pixels, pixelsPerUnit defaults to the project's value.
struct Sprite : Asset {
    std::filesystem::path file;     // the resolved image file
    ImageFormat format = ImageFormat::Svg;
    Vec2 pixelSize;                 // natural size in art pixels
    float pixelsPerUnit = 100;      // art pixels per world unit
    Vec2 pivot{0.5f, 0.5f};         // normalised
    SpriteBorder border;            // art pixels
    std::uint64_t sourceHash = 0;   // of the SVG file's bytes (sourceHash in raster_file.h)

    // The natural size in world units (an SVG 270 px wide at 100 px per unit is 2.7 units).
    Vec2 size() const { return pixelSize / pixelsPerUnit; }
    // The borders in world units.
    SpriteBorder borderUnits() const {
        float k = 1.f / pixelsPerUnit;
        return {border.left * k, border.bottom * k, border.right * k, border.top * k};
    }
    // The rectangle covered by a drawn size (world units) in the sprite's local space, where
    // the pivot is the origin.
    Rect localRect(Vec2 drawnSize) const {
        return {-pivot.x * drawnSize.x, -pivot.y * drawnSize.y, drawnSize.x, drawnSize.y};
    }
};

// Reads an image's natural size and its sidecar, if any. `defaultPixelsPerUnit` applies
// when the sidecar does not set one. Returns null with an error naming the file (and the
// JSON path of a sidecar fault).
std::shared_ptr<Sprite> loadSprite(const std::filesystem::path& file, float defaultPixelsPerUnit, std::string& error);

} // namespace stage

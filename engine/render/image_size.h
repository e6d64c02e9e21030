#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/math.h"

namespace stage {

// The natural size of an image in art pixels, read without decoding or rasterising it,
// so that sprites can be loaded with no renderer (headless tools, unit tests).

// From the root <svg> element: width and height (px, or pt/pc/mm/cm/in at 96 dpi), or the
// viewBox size where they are missing or given in percent. Error names what is missing.
std::optional<Vec2> readSvgSize(std::string_view svgText, std::string& error);

// From the IHDR chunk of a PNG file header.
std::optional<Vec2> readPngSize(const std::filesystem::path& file, std::string& error);

} // namespace stage

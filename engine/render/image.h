#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace stage {

// 8-bit RGBA pixels read back from the renderer, rows from the top.
struct Image {
    struct Pixel {
        std::uint8_t r = 0, g = 0, b = 0, a = 0;
        constexpr bool operator==(const Pixel&) const = default;
    };
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

    // The pixel at (x, y) pixels from the top-left; transparent black outside.
    Pixel at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {};
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// Writes the image as a PNG file; false with an error naming the file.
bool savePng(const Image& image, const std::filesystem::path& file, std::string& error);
// Reads a PNG file into RGBA pixels; false with an error naming the file.
bool loadPng(const std::filesystem::path& file, Image& out, std::string& error);

} // namespace stage

#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/painter.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace stage {

class Log;

inline constexpr const char* kUiFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kUiFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Turns text runs into textures of one SDL renderer with SDL2_ttf, in white (the colour is
// a tint when drawn), and keeps each caller's texture until its text, size, style or
// wrapping width changes. Entries that no caller drew during a frame are freed at the end
// of that frame (endFrame).
class TextRasterizer {
public:
    struct Result {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;  // pixels
    };

    TextRasterizer(SDL_Renderer* renderer, Log& log, std::string regularFont = kUiFontRegular,
                   std::string boldFont = kUiFontBold);
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    // The texture for `key`'s run wrapped at `wrapWidth` pixels (0: only at line breaks).
    // An empty texture when the text is empty or the font is missing (logged once).
    Result get(const void* key, const TextRun& run, int wrapWidth);
    void endFrame();

    // How many times text was rasterised (to check caching).
    std::uint64_t rasterCount() const { return rasters_; }

private:
    struct Entry {
        const void* key = nullptr;
        std::string text;
        int pixelSize = 0;
        int wrapWidth = 0;
        int align = 0;
        bool bold = false;
        Result result;
        bool used = false;
    };
    TTF_Font* font(bool bold);
    void rasterise(Entry& e);

    SDL_Renderer* renderer_;
    Log& log_;
    std::string paths_[2];
    TTF_Font* fonts_[2] = {nullptr, nullptr};
    bool failed_[2] = {false, false};
    bool ttfStarted_ = false;
    std::vector<Entry> entries_;
    std::uint64_t rasters_ = 0;
};

} // namespace stage

/*
 * Turns text into white textures and caches one per caller key. A lookup marks its entry as used
 * and rasterises again only when something that shapes the pixels has changed; the end of the
 * frame then drops entries nobody asked for. Fonts are opened on first need, and a failure is
 * remembered, so it is logged once and yields empty results afterwards.
 */
#include "engine/ui/text_rasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/device/log.h"

namespace stage {

TextRasterizer::TextRasterizer(SDL_Renderer* renderer, Log& log, std::string regularFont, std::string boldFont)
    : renderer_(renderer), log_(log), paths_{std::move(regularFont), std::move(boldFont)} {}

// Fonts must be closed before SDL_ttf quits, and the textures must go while their SDL renderer
// still exists.
TextRasterizer::~TextRasterizer() {
    for (auto& e : entries_)
        if (e.result.texture) SDL_DestroyTexture(e.result.texture);
    for (TTF_Font* f : fonts_)
        if (f) TTF_CloseFont(f);
    if (ttfStarted_) TTF_Quit();
}

TTF_Font* TextRasterizer::font(bool bold) {
    const int i = bold ? 1 : 0;
    if (fonts_[i] || failed_[i]) return fonts_[i];
    if (!ttfStarted_) {
        if (TTF_Init() != 0) {
            // Both fonts depend on the library, so neither is tried again.
            failed_[0] = failed_[1] = true;
            log_.write(std::string("UI: text is not drawn: SDL_ttf failed to start: ") + TTF_GetError());
            return nullptr;
        }
        ttfStarted_ = true;
    }
    // The size is set per run (TTF_SetFontSize), so one open font serves every size.
    fonts_[i] = TTF_OpenFont(paths_[i].c_str(), 16);
    if (!fonts_[i]) {
        failed_[i] = true;
        log_.write("UI: text is not drawn: cannot open font " + quoteForLog(paths_[i]) + ": " + TTF_GetError());
    }
    return fonts_[i];
}

// The returned texture stays owned by the cache; callers must not destroy it or keep it past the
// frame.
TextRasterizer::Result TextRasterizer::get(const void* key, const TextRun& run, int wrapWidth) {
    const int px = std::max(1, static_cast<int>(std::lround(run.pixelSize)));
    // Only the column shapes the texture. Going from UpperLeft (0) to LowerLeft (6) keeps column
    // 0, so the cached texture is reused.
    const int column = static_cast<int>(run.alignment) % 3;
    Entry* e = nullptr;
    for (auto& x : entries_)
        if (x.key == key) { e = &x; break; }
    if (!e) {
        entries_.push_back({});
        e = &entries_.back();
        e->key = key;
        // A real size is at least 1, so -1 forces the first rasterising.
        e->pixelSize = -1;
    }
    e->used = true;
    if (e->pixelSize != px || e->wrapWidth != wrapWidth || e->align != column || e->bold != run.bold ||
        e->text != run.text) {
        e->text.assign(run.text);
        e->pixelSize = px;
        e->wrapWidth = wrapWidth;
        e->align = column;
        e->bold = run.bold;
        rasterise(*e);
    }
    return e->result;
}

void TextRasterizer::rasterise(Entry& e) {
    if (e.result.texture) SDL_DestroyTexture(e.result.texture);
    // Cleared before the early returns, so empty text or a missing font leaves no stale texture to
    // draw.
    e.result = {};
    if (e.text.empty()) return;
    TTF_Font* f = font(e.bold);
    if (!f) return;
    TTF_SetFontSize(f, e.pixelSize);
    TTF_SetFontWrappedAlign(f, e.align == 0 ? TTF_WRAPPED_ALIGN_LEFT
                               : e.align == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                              : TTF_WRAPPED_ALIGN_RIGHT);
    ++rasters_;
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, e.text.c_str(), SDL_Color{255, 255, 255, 255},
                                                    static_cast<Uint32>(std::max(0, e.wrapWidth)));
    if (!s) return;  // e.g. text of zero width: nothing to draw
    e.result.texture = SDL_CreateTextureFromSurface(renderer_, s);
    e.result.width = s->w;
    e.result.height = s->h;
    SDL_FreeSurface(s);
    if (e.result.texture) SDL_SetTextureBlendMode(e.result.texture, SDL_BLENDMODE_BLEND);
}

// Call once after a frame's text is drawn; calling it between draws would free text still to come.
void TextRasterizer::endFrame() {
    for (auto& e : entries_)
        if (!e.used && e.result.texture) {
            SDL_DestroyTexture(e.result.texture);
            e.result = {};
            e.pixelSize = -1;
        }
    std::erase_if(entries_, [](const Entry& e) { return !e.used; });
    for (auto& e : entries_) e.used = false;
}

} // namespace stage

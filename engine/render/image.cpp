/*
 * Moves pixels between a tightly packed RGBA buffer and PNG files by way of SDL surfaces. Failures
 * come back as false with a message that starts with the file name, and the surfaces are freed
 * before the functions return.
 */
#include "engine/render/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace stage {

bool savePng(const Image& image, const std::filesystem::path& file, std::string& error) {
    if (image.width <= 0 || image.height <= 0) { error = file.string() + ": nothing to save (empty image)"; return false; }
    // The surface borrows the image's pixels instead of copying them, so it must be freed while
    // the image is still alive. SDL takes a non-const pointer, hence the cast.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) { error = file.string() + ": " + SDL_GetError(); return false; }
    int rc = IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
    if (rc != 0) { error = file.string() + ": cannot write the PNG file: " + IMG_GetError(); return false; }
    return true;
}

bool loadPng(const std::filesystem::path& file, Image& out, std::string& error) {
    SDL_Surface* s = IMG_Load(file.string().c_str());
    if (!s) { error = file.string() + ": " + IMG_GetError(); return false; }
    // Converting first gives four bytes per pixel in R, G, B, A order, whatever format the file
    // was stored in.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) { error = file.string() + ": " + SDL_GetError(); return false; }
    out.width = c->w;
    out.height = c->h;
    out.rgba.resize(static_cast<std::size_t>(c->w) * c->h * 4);
    SDL_LockSurface(c);
    // Rows are copied one by one because the surface's pitch can be larger than width * 4, while
    // the output has no padding.
    for (int y = 0; y < c->h; ++y)
        std::memcpy(&out.rgba[static_cast<std::size_t>(y) * c->w * 4], static_cast<std::uint8_t*>(c->pixels) + y * c->pitch,
                    static_cast<std::size_t>(c->w) * 4);
    SDL_UnlockSurface(c);
    SDL_FreeSurface(c);
    return true;
}

} // namespace stage

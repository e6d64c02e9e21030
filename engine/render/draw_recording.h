#pragma once
#include <SDL.h>

#include <vector>

namespace stage {

// One SDL drawing call of a frame, as plain data: what a program needs to make the same call
// with bare SDL on the same renderer and textures (the floor that the engine's drawing is
// measured against, in bench/). Texture state (colour and alpha modulation, blend mode) is
// the one the texture had for this call.
struct RecordedDraw {
    enum class Kind { Clear, Copy, Geometry, FillRect, OutlineRect, Line };
    Kind kind = Kind::Copy;
    SDL_Texture* texture = nullptr;  // Copy, Geometry (may be null: plain vertex colours)
    bool hasSource = false;          // Copy: false copies the whole texture
    SDL_Rect source{};               // Copy, texture pixels
    SDL_FRect target{};              // Copy, FillRect, OutlineRect: screen pixels
    double angle = 0;                // Copy: degrees clockwise
    bool rotated = false;            // Copy: made with SDL_RenderCopyExF
    SDL_FPoint center{};             // Copy: rotation centre, relative to target
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_Color color{255, 255, 255, 255};  // texture modulation, or the draw colour
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_FPoint from{}, to{};              // Line
    std::vector<SDL_Vertex> vertices;     // Geometry
    std::vector<int> indices;
};

} // namespace stage

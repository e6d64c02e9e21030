// One frame of 1,000 sprites drawn headless (offscreen driver, software renderer, 1920 x 1080),
// beside the floor: a bare SDL program making the same 1,000 SDL_RenderCopyEx calls with
// the same textures, rectangles, angles and tints, then presenting.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/install.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr float kPixelsPerUnit = 100;  // orthographic size 5.4 on a 1080 px screen
const char* const kArt[] = {"art/sample/square.svg", "art/sample/circle.svg", "art/sample/star.svg"};

// The sprites of both programs: art index, world position, rotation (degrees), tint.
struct SpriteSpec {
    int art;
    float x, y, rotation;
    SDL_Color tint;
};

// rotatedShare of them turned; all tinted and translucent, or all plain white (the common
// case in the game's rooms).
std::vector<SpriteSpec> makeSprites(int count, float rotatedShare, bool tinted) {
    std::mt19937 gen(42);
    std::uniform_real_distribution<float> ux(-9, 9), uy(-5, 5), u01(0, 1);
    std::vector<SpriteSpec> out;
    for (int i = 0; i < count; ++i) {
        SpriteSpec s;
        s.art = i % 3;
        s.x = ux(gen);
        s.y = uy(gen);
        s.rotation = u01(gen) < rotatedShare ? u01(gen) * 360 : 0;
        s.tint = tinted ? SDL_Color{static_cast<Uint8>(128 + i % 128), 200, static_cast<Uint8>(255 - i % 100), 230}
                        : SDL_Color{255, 255, 255, 255};
        out.push_back(s);
    }
    return out;
}

void engineFrame(benchmark::State& state) {
    const float rotatedShare = static_cast<float>(state.range(0)) / 100;
    stage::Runtime rt;
    rt.paths.addRoot(PLAYHOUSE_SOURCE_CONTENT_DIR);
    stage::RenderOptions o;
    o.headless = true;
    o.windowSize = {kWidth, kHeight};
    std::string err;
    if (!stage::installRender(rt, o, &err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    auto* camObj = rt.scenes().createObject("Main Camera");
    camObj->tag = "MainCamera";
    camObj->addComponent<stage::Camera>()->orthographicSize = kHeight / (2 * kPixelsPerUnit);
    std::shared_ptr<stage::Sprite> art[3];
    for (int i = 0; i < 3; ++i) {
        art[i] = rt.assets.load<stage::Sprite>(kArt[i], err);
        if (!art[i]) { state.SkipWithError(err.c_str()); return; }
    }
    int i = 0;
    for (const SpriteSpec& s : makeSprites(1000, rotatedShare, state.range(1) != 0)) {
        auto* obj = rt.scenes().createObject("Sprite");
        obj->transform().setPosition({s.x, s.y, 0});
        obj->transform().setLocalRotation(s.rotation);
        auto* sr = obj->addComponent<stage::SpriteRenderer>();
        sr->sprite = art[s.art];
        sr->color = {s.tint.r / 255.f, s.tint.g / 255.f, s.tint.b / 255.f, s.tint.a / 255.f};
        sr->sortingOrder = i++ % 7;
    }
    for (int k = 0; k < 3; ++k) rt.frame(0.02f);  // rasterise, grow the lists
    for (auto _ : state) rt.frame(0.02f);
    auto* r = rt.system<stage::Renderer>();
    state.counters["sprites"] = r->lastFrame().worldDrawables;
    state.counters["drawCalls"] = r->lastFrame().drawCalls;
}

void bareSdlFrame(benchmark::State& state) {
    const float rotatedShare = static_cast<float>(state.range(0)) / 100;
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Window* win = SDL_CreateWindow("floor", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    SDL_Renderer* ren = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!ren) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Texture* tex[3];
    int texW[3], texH[3];
    for (int i = 0; i < 3; ++i) {
        std::string path = std::string(PLAYHOUSE_SOURCE_CONTENT_DIR) + "/" + kArt[i];
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, 100, 100) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!s) { state.SkipWithError(IMG_GetError()); return; }
        tex[i] = SDL_CreateTextureFromSurface(ren, s);
        SDL_SetTextureBlendMode(tex[i], SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex[i], SDL_ScaleModeLinear);
        texW[i] = s->w;
        texH[i] = s->h;
        SDL_FreeSurface(s);
    }
    // Drawn in the engine's order (sorting order, then creation) with its rectangles.
    auto specs = makeSprites(1000, rotatedShare, state.range(1) != 0);
    std::vector<int> order;
    for (int k = 0; k < 7; ++k)
        for (int i = k; i < static_cast<int>(specs.size()); i += 7) order.push_back(i);
    std::vector<SDL_FRect> dst;
    for (const SpriteSpec& s : specs) {
        float cx = kWidth * 0.5f + s.x * kPixelsPerUnit, cy = kHeight * 0.5f - s.y * kPixelsPerUnit;
        float w = static_cast<float>(texW[s.art]), h = static_cast<float>(texH[s.art]);
        dst.push_back({std::round(cx - w / 2), std::round(cy - h / 2), w, h});
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
        SDL_RenderClear(ren);
        for (int i : order) {
            const SpriteSpec& s = specs[i];
            SDL_SetTextureColorMod(tex[s.art], s.tint.r, s.tint.g, s.tint.b);
            SDL_SetTextureAlphaMod(tex[s.art], s.tint.a);
            SDL_RenderCopyExF(ren, tex[s.art], nullptr, &dst[i], -s.rotation, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderPresent(ren);
    }
    for (SDL_Texture* t : tex) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace

// Arguments: the percentage of sprites that are turned (the software renderer rotates
// through a temporary surface), and whether they are tinted (colour and alpha modulation
// leave SDL's fast blending blitter for a generic one, several times slower).
BENCHMARK(engineFrame)
    ->Name("Render/EngineFrame1000Sprites")
    ->ArgNames({"rotated%", "tinted"})
    ->Args({0, 0})->Args({25, 0})->Args({0, 1})->Args({25, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(bareSdlFrame)
    ->Name("Render/BareSdlFloor1000Copies")
    ->ArgNames({"rotated%", "tinted"})
    ->Args({0, 0})->Args({25, 0})->Args({0, 1})->Args({25, 1})
    ->Unit(benchmark::kMillisecond);

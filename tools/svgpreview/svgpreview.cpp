// svgpreview: renders SVG art the way the engine does (SDL2_image, nanosvg
// rasteriser) and writes PNGs, so the art can be checked by eye.
//
//   svgpreview [options] file.svg...
//     -o out.png        output file (default: preview.png)
//     --scale S         pixels per SVG pixel (default 1; 0.5 = half size)
//     --cell N          sheet mode: fit every image into an N x N pixel cell
//     --maxwidth W      sheet width in pixels before wrapping (default 2400)
//     --bg NAME         checker (default), white, dark, or #rrggbb
//     --pad P           gap around each image in pixels (default 16)
//     --crop X,Y,W,H    keep only this rectangle of each drawn image (drawn
//                       pixels), to look closely at part of a big background
//     --nine B,W,H      stretch each drawn image as a nine-slice sprite with
//                       B-pixel borders to W x H pixels, to check that the
//                       corners and edges of a panel stretch cleanly
//
// With one file the PNG is that image alone on the chosen background; with
// several it is a contact sheet, images placed left to right in rows. The
// layout order is printed so a cell can be matched to its file.
//
// It also warns about SVG features the rasteriser ignores silently (text,
// filters, masks, clip paths, style blocks, use/symbol, embedded images),
// because those would render differently in the game than in a browser.
//
// Build by hand (not part of the CMake build):
//   g++ -std=c++20 tools/svgpreview/svgpreview.cpp $(sdl2-config --cflags --libs)
//       -lSDL2_image -o /tmp/svgpreview   (one line)

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string out = "preview.png";
    float scale = 1.0f;
    int cell = 0;
    int maxWidth = 2400;
    int pad = 16;
    std::string bg = "checker";
    bool crop = false;
    SDL_Rect cropRect{0, 0, 0, 0};
    int nineBorder = 0;
    int nineW = 0;
    int nineH = 0;
    std::vector<std::string> files;
};

struct Loaded {
    std::string file;
    SDL_Surface* surface = nullptr;
    int x = 0;
    int y = 0;
};

bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

// Reports the 1-based line of the first occurrence of each unsupported tag.
int lintSvg(const std::string& path, const std::string& text) {
    static const char* kUnsupported[] = {"<text",  "<filter", "<mask",   "<clipPath",
                                         "<style", "<use",    "<symbol", "<image",
                                         "<tspan", "<pattern", "<foreignObject"};
    int warnings = 0;
    for (const char* tag : kUnsupported) {
        std::size_t at = text.find(tag);
        if (at == std::string::npos) continue;
        int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
        std::fprintf(stderr, "%s:%d: warning: %s> is not drawn by the game's rasteriser\n",
                     path.c_str(), line, tag);
        ++warnings;
    }
    // Gradients in the default bounding-box units need percentages: the
    // rasteriser reads a bare "1" as one pixel, so the gradient collapses to
    // a flat colour.
    for (const char* kind : {"<linearGradient", "<radialGradient"}) {
        for (std::size_t at = text.find(kind); at != std::string::npos; at = text.find(kind, at + 1)) {
            std::size_t end = text.find('>', at);
            std::string tag = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (tag.find("userSpaceOnUse") != std::string::npos) continue;
            bool bare = false;
            for (const char* attr : {" x1=\"", " y1=\"", " x2=\"", " y2=\"", " cx=\"", " cy=\"", " r=\"", " fx=\"", " fy=\""}) {
                std::size_t v = tag.find(attr);
                if (v == std::string::npos) continue;
                std::size_t q = tag.find('"', v + std::char_traits<char>::length(attr));
                std::string value = tag.substr(v + std::char_traits<char>::length(attr),
                                               q == std::string::npos ? 0 : q - v - std::char_traits<char>::length(attr));
                if (value.find('%') == std::string::npos) bare = true;
            }
            if (bare) {
                int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
                std::fprintf(stderr, "%s:%d: warning: gradient in bounding-box units without %% values "
                                     "renders flat; use percentages or userSpaceOnUse\n", path.c_str(), line);
                ++warnings;
            }
        }
    }
    if (text.find("viewBox") == std::string::npos) {
        std::fprintf(stderr, "%s: warning: no viewBox\n", path.c_str());
        ++warnings;
    }
    return warnings;
}

// Natural size of the SVG in pixels, as SDL_image sees it (width/height attributes).
bool naturalSize(const std::string& path, int& w, int& h) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return false;
    w = s->w;
    h = s->h;
    SDL_FreeSurface(s);
    return true;
}

// Nine-slice stretch: corners copied as they are, edges stretched along
// their length, the middle stretched both ways. Null if the image is
// smaller than its two borders.
SDL_Surface* nineSlice(SDL_Surface* src, int b, int w, int h) {
    if (src->w < 2 * b || src->h < 2 * b) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    const int sx[4] = {0, b, src->w - b, src->w};
    const int sy[4] = {0, b, src->h - b, src->h};
    const int dx[4] = {0, b, w - b, w};
    const int dy[4] = {0, b, h - b, h};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            SDL_Rect from{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
            SDL_Rect to{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
            if (from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0) continue;
            SDL_BlitScaled(src, &from, out, &to);
        }
    }
    SDL_SetSurfaceBlendMode(out, SDL_BLENDMODE_BLEND);
    return out;
}

SDL_Surface* loadScaled(const std::string& path, int boxW, int boxH) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, boxW, boxH);
    SDL_RWclose(rw);
    if (!s) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (rgba) SDL_SetSurfaceBlendMode(rgba, SDL_BLENDMODE_BLEND);
    return rgba;
}

void fillBackground(SDL_Surface* sheet, const std::string& bg) {
    const SDL_PixelFormat* f = sheet->format;
    if (bg == "checker") {
        Uint32 a = SDL_MapRGB(f, 200, 200, 200);
        Uint32 b = SDL_MapRGB(f, 236, 236, 236);
        const int sq = 16;
        for (int y = 0; y < sheet->h; y += sq) {
            for (int x = 0; x < sheet->w; x += sq) {
                SDL_Rect r{x, y, sq, sq};
                SDL_FillRect(sheet, &r, ((x / sq + y / sq) % 2) ? a : b);
            }
        }
        return;
    }
    Uint8 r = 255, g = 255, bl = 255;
    if (bg == "dark") {
        r = 40; g = 44; bl = 52;
    } else if (bg.size() == 7 && bg[0] == '#') {
        unsigned v = static_cast<unsigned>(std::strtoul(bg.c_str() + 1, nullptr, 16));
        r = (v >> 16) & 0xff; g = (v >> 8) & 0xff; bl = v & 0xff;
    }
    SDL_FillRect(sheet, nullptr, SDL_MapRGB(f, r, g, bl));
}

bool parseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "svgpreview: %s needs a value\n", name);
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "-o") {
            const char* v = next("-o"); if (!v) return false; o.out = v;
        } else if (a == "--scale") {
            const char* v = next("--scale"); if (!v) return false; o.scale = std::strtof(v, nullptr);
        } else if (a == "--cell") {
            const char* v = next("--cell"); if (!v) return false; o.cell = std::atoi(v);
        } else if (a == "--maxwidth") {
            const char* v = next("--maxwidth"); if (!v) return false; o.maxWidth = std::atoi(v);
        } else if (a == "--pad") {
            const char* v = next("--pad"); if (!v) return false; o.pad = std::atoi(v);
        } else if (a == "--crop") {
            const char* v = next("--crop"); if (!v) return false;
            if (std::sscanf(v, "%d,%d,%d,%d", &o.cropRect.x, &o.cropRect.y, &o.cropRect.w, &o.cropRect.h) != 4 ||
                o.cropRect.w <= 0 || o.cropRect.h <= 0) {
                std::fprintf(stderr, "svgpreview: --crop wants X,Y,W,H with positive W and H\n");
                return false;
            }
            o.crop = true;
        } else if (a == "--nine") {
            const char* v = next("--nine"); if (!v) return false;
            if (std::sscanf(v, "%d,%d,%d", &o.nineBorder, &o.nineW, &o.nineH) != 3 || o.nineBorder <= 0 ||
                o.nineW < 2 * o.nineBorder || o.nineH < 2 * o.nineBorder) {
                std::fprintf(stderr, "svgpreview: --nine wants B,W,H with W and H at least 2*B\n");
                return false;
            }
        } else if (a == "--bg") {
            const char* v = next("--bg"); if (!v) return false; o.bg = v;
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "svgpreview: unknown option %s\n", a.c_str());
            return false;
        } else {
            o.files.push_back(a);
        }
    }
    if (o.files.empty()) {
        std::fprintf(stderr, "usage: svgpreview [-o out.png] [--scale S] [--cell N] "
                             "[--maxwidth W] [--bg checker|white|dark|#rrggbb] file.svg...\n");
        return false;
    }
    if (o.scale <= 0.0f) {
        std::fprintf(stderr, "svgpreview: --scale must be positive\n");
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseArgs(argc, argv, o)) return 2;

    if (SDL_Init(0) != 0 || (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "svgpreview: SDL init failed: %s\n", SDL_GetError());
        return 1;
    }

    int failures = 0;
    int warnings = 0;
    std::vector<Loaded> images;
    for (const std::string& file : o.files) {
        std::string text;
        if (!readFile(file, text)) {
            std::fprintf(stderr, "%s: cannot read\n", file.c_str());
            ++failures;
            continue;
        }
        warnings += lintSvg(file, text);
        int w = 0, h = 0;
        if (!naturalSize(file, w, h)) {
            std::fprintf(stderr, "%s: cannot load: %s\n", file.c_str(), IMG_GetError());
            ++failures;
            continue;
        }
        int boxW = std::max(1, static_cast<int>(std::lround(w * o.scale)));
        int boxH = std::max(1, static_cast<int>(std::lround(h * o.scale)));
        if (o.cell > 0) {
            float fit = std::min(static_cast<float>(o.cell) / w, static_cast<float>(o.cell) / h);
            boxW = std::max(1, static_cast<int>(std::lround(w * fit)));
            boxH = std::max(1, static_cast<int>(std::lround(h * fit)));
        }
        SDL_Surface* s = loadScaled(file, boxW, boxH);
        if (!s) {
            std::fprintf(stderr, "%s: cannot rasterise: %s\n", file.c_str(), IMG_GetError());
            ++failures;
            continue;
        }
        std::printf("%s: %dx%d px natural, drawn %dx%d\n", file.c_str(), w, h, s->w, s->h);
        if (o.crop) {
            SDL_Rect r = o.cropRect;
            SDL_Rect whole{0, 0, s->w, s->h};
            SDL_Rect keep;
            if (!SDL_IntersectRect(&r, &whole, &keep)) {
                std::fprintf(stderr, "%s: crop lies outside the %dx%d image\n", file.c_str(), s->w, s->h);
                SDL_FreeSurface(s);
                ++failures;
                continue;
            }
            SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, keep.w, keep.h, 32, SDL_PIXELFORMAT_ARGB8888);
            if (!part) {
                std::fprintf(stderr, "%s: cannot crop: %s\n", file.c_str(), SDL_GetError());
                SDL_FreeSurface(s);
                ++failures;
                continue;
            }
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(s, &keep, part, nullptr);
            SDL_SetSurfaceBlendMode(part, SDL_BLENDMODE_BLEND);
            SDL_FreeSurface(s);
            s = part;
        }
        if (o.nineBorder > 0) {
            SDL_Surface* stretched = nineSlice(s, o.nineBorder, o.nineW, o.nineH);
            if (!stretched) {
                std::fprintf(stderr, "%s: cannot nine-slice a %dx%d image with %d px borders\n", file.c_str(),
                             s->w, s->h, o.nineBorder);
                SDL_FreeSurface(s);
                ++failures;
                continue;
            }
            SDL_FreeSurface(s);
            s = stretched;
        }
        images.push_back({file, s});
    }
    if (images.empty()) {
        IMG_Quit();
        SDL_Quit();
        return 1;
    }

    // Row layout: fixed cells in --cell mode, otherwise pack by real size.
    int x = o.pad, y = o.pad, rowH = 0, sheetW = 0;
    for (Loaded& im : images) {
        int cw = o.cell > 0 ? o.cell : im.surface->w;
        int ch = o.cell > 0 ? o.cell : im.surface->h;
        if (x > o.pad && x + cw + o.pad > o.maxWidth) {
            x = o.pad;
            y += rowH + o.pad;
            rowH = 0;
        }
        im.x = x + (cw - im.surface->w) / 2;
        im.y = y + (ch - im.surface->h) / 2;
        x += cw + o.pad;
        rowH = std::max(rowH, ch);
        sheetW = std::max(sheetW, x);
    }
    int sheetH = y + rowH + o.pad;

    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, sheetW, sheetH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!sheet) {
        std::fprintf(stderr, "svgpreview: cannot make a %dx%d sheet: %s\n", sheetW, sheetH, SDL_GetError());
        return 1;
    }
    fillBackground(sheet, o.bg);
    int index = 0;
    for (Loaded& im : images) {
        SDL_Rect dst{im.x, im.y, im.surface->w, im.surface->h};
        SDL_BlitSurface(im.surface, nullptr, sheet, &dst);
        if (images.size() > 1) {
            std::printf("  [%d] at %d,%d  %s\n", index, im.x, im.y, im.file.c_str());
        }
        ++index;
        SDL_FreeSurface(im.surface);
    }
    if (IMG_SavePNG(sheet, o.out.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot write: %s\n", o.out.c_str(), IMG_GetError());
        ++failures;
    } else {
        std::printf("wrote %s (%dx%d)%s\n", o.out.c_str(), sheetW, sheetH,
                    warnings ? ", with warnings" : "");
    }
    SDL_FreeSurface(sheet);
    IMG_Quit();
    SDL_Quit();
    return failures ? 1 : 0;
}

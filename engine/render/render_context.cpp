/*
 * Turns sprites, rectangles, lines and triangle batches into SDL renderer calls. A world sprite's
 * transform is joined with the view's, a texture is taken from the cache at the scale the result
 * needs, and place works out the rectangle, angle and mirroring for SDL's copy; screen-space calls
 * skip some or all of this. Tint and blend mode are state kept on the shared textures and the
 * renderer, so they are set just before a draw, and record reads them back just after it. The
 * vertex and index buffers are shared too: drawNine borrows their tail and restores it, while
 * drawGeometry uses up and clears the whole batch.
 */
#include "engine/render/render_context.h"

#include <algorithm>
#include <cmath>

#include "engine/render/sprite.h"
#include "engine/render/texture_cache.h"

namespace stage {

SDL_Color toSdlColor(Color c) {
    // Rounds to the nearest step, so 0.5 becomes 128 and an alpha of 0.999 becomes 255. The
    // opacity tests below compare this rounded byte, not the float.
    auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

RenderContext::RenderContext(SDL_Renderer* renderer, TextureCache& textures, Runtime& rt)
    : renderer_(renderer), textures_(textures), rt_(rt) {
    // Room for 1024 quads at four vertices and six indices each before either buffer has to grow.
    vertices_.reserve(4096);
    indices_.reserve(6144);
    SDL_RendererInfo info;
    // A null renderer or a failed query leaves this false, which turns fillByCopy off.
    software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

// The strips belong to the renderer, and SDL destroys a renderer's textures along with it, so the
// context must be destroyed first.
RenderContext::~RenderContext() {
    for (FillStrip& strip : fillStrips_) SDL_DestroyTexture(strip.texture);
}

// Finds or paints a strip of one solid colour, as wide as the screen. When all kFillColours places
// are taken the least recently used strip is repainted, so the result is for use before the next
// call. A null result means that the caller must fill some other way.
RenderContext::FillStrip* RenderContext::fillStrip(Uint32 pixel, int width) {
    // Strips of the old width cannot serve a resized screen, so all of them go at once.
    if (width != fillStripWidth_) {
        for (FillStrip& strip : fillStrips_) SDL_DestroyTexture(strip.texture);
        fillStrips_.clear();
        fillStripWidth_ = width;
    }
    FillStrip* strip = nullptr;
    for (FillStrip& candidate : fillStrips_)
        if (candidate.pixel == pixel) {
            strip = &candidate;
            break;
        }
    if (!strip) {
        if (fillStrips_.size() < kFillColours) {
            // The format has no alpha of its own; fillByCopy supplies it through the alpha mod, so
            // one strip serves every opacity of its colour.
            SDL_Texture* tex =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, kFillStripRows);
            if (!tex) return nullptr;
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            strip = &fillStrips_.emplace_back();
            strip->texture = tex;
        } else {
            strip = &*std::min_element(fillStrips_.begin(), fillStrips_.end(),
                                       [](const FillStrip& a, const FillStrip& b) { return a.lastUse < b.lastUse; });
        }
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(strip->texture, nullptr, &pixels, &pitch) != 0) return nullptr;
        for (int row = 0; row < kFillStripRows; ++row) {
            // Rows are found by the pitch SDL reports, which may be more than width * 4 bytes.
            auto* line = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + static_cast<std::ptrdiff_t>(row) * pitch);
            std::fill_n(line, width, pixel);
        }
        SDL_UnlockTexture(strip->texture);
        // Set only after painting, so a reused strip whose lock failed is still listed under the
        // colour it holds.
        strip->pixel = pixel;
        ++fillStripsPainted_;
    }
    strip->lastUse = ++fillUses_;
    return strip;
}

// Fills a large translucent rectangle by copying bands of a solid strip, on the software renderer
// only. False means nothing was drawn and the caller still has to fill; opaque colours are left to
// its plain fill.
bool RenderContext::fillByCopy(const Rect& px, SDL_Color c) {
    if (!software_ || c.a == 255) return false;
    const int width = static_cast<int>(std::ceil(view_.screen.x)), height = static_cast<int>(std::ceil(view_.screen.y));
    SDL_Rect screen{0, 0, width, height};
    // Each edge is rounded and the size taken from the edges, so touching rectangles neither
    // overlap nor leave a gap: x 10.4 and width 5.3 give edges 10 and 16, a width of 6.
    SDL_Rect target{static_cast<int>(std::lround(px.x)), static_cast<int>(std::lround(px.y)),
                    static_cast<int>(std::lround(px.x + px.width)) - static_cast<int>(std::lround(px.x)),
                    static_cast<int>(std::lround(px.y + px.height)) - static_cast<int>(std::lround(px.y))};
    SDL_Rect area;
    if (!SDL_IntersectRect(&target, &screen, &area)) return false;
    // Small rectangles blend fast enough; the strip pays off over large ones.
    if (static_cast<long>(area.w) * area.h * 4 < static_cast<long>(width) * height) return false;
    // Packed as 0xRRGGBB, so red 255, green 128, blue 0 becomes 0xFF8000.
    FillStrip* strip = fillStrip((Uint32{c.r} << 16) | (Uint32{c.g} << 8) | c.b, width);
    if (!strip) return false;
    SDL_SetTextureAlphaMod(strip->texture, c.a);
    // The strip is only kFillStripRows high, so the area is covered from the top in bands, the
    // last cut to what remains. The strip spans the screen's width, so the target's own columns
    // are valid source columns.
    for (int top = area.y; top < area.y + area.h; top += kFillStripRows) {
        const int rows = std::min(kFillStripRows, area.y + area.h - top);
        const SDL_Rect source{area.x, 0, area.w, rows};
        const SDL_Rect band{area.x, top, area.w, rows};
        SDL_RenderCopy(renderer_, strip->texture, &source, &band);
        ++drawCalls;
        if (recording_) {
            RecordedDraw& d = record(RecordedDraw::Kind::Copy, strip->texture);
            d.hasSource = true;
            d.source = source;
            d.target = {static_cast<float>(band.x), static_cast<float>(band.y), static_cast<float>(band.w),
                        static_cast<float>(band.h)};
        }
    }
    return true;
}

void RenderContext::setTint(SDL_Texture* tex, Color tint) {
    SDL_Color c = toSdlColor(tint);
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
}

namespace {
// Shared edges count as inside, so a rectangle holds itself.
bool holds(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}
} // namespace

// Without a source rectangle only a wholly opaque texture counts as opaque; with one, a cut lying
// inside the texture's opaque area does as well.
void RenderContext::setCacheTint(const TextureCache::Texture& t, Color tint, bool unturned, const SDL_Rect* source) {
    setTint(t.texture, tint);
    const bool opaque = t.opaque || (source && source->w > 0 && source->h > 0 && holds(t.opaqueArea, *source));
    // Opaque art kept without alpha must not be blended at full alpha unturned: SDL's blend
    // of such a copy is its slowest path (and gives the same pixels as the copy).
    const bool copy = opaque && unturned && toSdlColor(tint).a == 255;
    SDL_SetTextureBlendMode(t.texture, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

// Draws art with a large opaque middle as up to five copies, blending only the margins. It works
// only at one texture pixel to one screen pixel and full alpha. False means nothing was drawn, and
// copyTransformed then makes its single copy; a wholly opaque texture is left to that too, since
// one unblended copy does it.
bool RenderContext::copySplitAtOpaqueArea(const TextureCache::Texture& t, const SDL_Rect& src, const SDL_FRect& target,
                                          Color tint) {
    if (t.opaque || t.opaqueArea.w <= 0 || toSdlColor(tint).a != 255) return false;
    if (target.w != static_cast<float>(src.w) || target.h != static_cast<float>(src.h)) return false;
    SDL_Rect inner;
    if (!SDL_IntersectRect(&t.opaqueArea, &src, &inner)) return false;
    // Five copies instead of one pay off only over a large opaque part.
    const long innerArea = static_cast<long>(inner.w) * inner.h;
    if (innerArea < TextureCache::kMinOpaqueArea || innerArea * 4 < static_cast<long>(src.w) * src.h) return false;
    setTint(t.texture, tint);
    auto copy = [&](const SDL_Rect& part, SDL_BlendMode blend) {
        // An opaque part that reaches an edge of the source leaves that margin empty.
        if (part.w <= 0 || part.h <= 0) return;
        SDL_SetTextureBlendMode(t.texture, blend);
        const SDL_FRect to{target.x + static_cast<float>(part.x - src.x), target.y + static_cast<float>(part.y - src.y),
                           static_cast<float>(part.w), static_cast<float>(part.h)};
        SDL_RenderCopyF(renderer_, t.texture, &part, &to);
        ++drawCalls;
        if (recording_) {
            RecordedDraw& d = record(RecordedDraw::Kind::Copy, t.texture);
            d.hasSource = true;
            d.source = part;
            d.target = to;
        }
    };
    // The five parts tile the source without overlap, so no pixel is blended twice. A 200 x 100
    // source with an opaque part at (20, 10) of 160 x 80 gives margins of 200 x 10 above and below
    // and 20 x 80 on either side.
    const int innerBottom = inner.y + inner.h, innerRight = inner.x + inner.w;
    copy({src.x, src.y, src.w, inner.y - src.y}, SDL_BLENDMODE_BLEND);                        // above
    copy({src.x, inner.y, inner.x - src.x, inner.h}, SDL_BLENDMODE_BLEND);                    // left
    copy(inner, SDL_BLENDMODE_NONE);                                                          // the opaque part
    copy({innerRight, inner.y, src.x + src.w - innerRight, inner.h}, SDL_BLENDMODE_BLEND);    // right
    copy({src.x, innerBottom, src.w, src.y + src.h - innerBottom}, SDL_BLENDMODE_BLEND);      // below
    return true;
}

// Appends an entry with the colour and blend mode SDL holds at this moment, so it must follow the
// draw before anything changes that state. Callers check recording_ first and fill in the geometry
// through the returned reference straight away.
RecordedDraw& RenderContext::record(RecordedDraw::Kind kind, SDL_Texture* tex) {
    RecordedDraw& d = recording_->emplace_back();
    d.kind = kind;
    d.texture = tex;
    if (tex) {
        SDL_GetTextureColorMod(tex, &d.color.r, &d.color.g, &d.color.b);
        SDL_GetTextureAlphaMod(tex, &d.color.a);
        SDL_GetTextureBlendMode(tex, &d.blend);
    } else {
        SDL_GetRenderDrawColor(renderer_, &d.color.r, &d.color.g, &d.color.b, &d.color.a);
        SDL_GetRenderDrawBlendMode(renderer_, &d.blend);
    }
    return d;
}

void RenderContext::clear(SDL_Color c) {
    // The colour's own alpha is ignored: the target is cleared to opaque.
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer_);
    if (recording_) record(RecordedDraw::Kind::Clear, nullptr);
}

// Maps a local rectangle to the unrotated target, angle and centre that SDL_RenderCopyExF takes.
// Callers go by `visible`, which is set only after the tests for an empty, flattened, rounded-away
// or off-screen rectangle have passed.
RenderContext::Placement RenderContext::place(float x0, float y0, float x1, float y1, const Affine& M) const {
    Placement p;
    if (x1 <= x0 || y1 <= y0) return p;
    // M = translate * rotate * scale (possibly mirrored): SDL copies an axis-aligned rectangle
    // rotated about a point, so find the lengths of the local axes on screen, the angle of
    // the x axis, and whether the map mirrors (screen y points down: an unmirrored map has a
    // negative determinant).
    const float sx = std::sqrt(M.a * M.a + M.b * M.b);
    const float sy = std::sqrt(M.c * M.c + M.d * M.d);
    if (sx < 1e-6f || sy < 1e-6f) return p;
    // flipX alone negates the x axis: the determinant turns positive and the angle is a half turn,
    // so the sprite is drawn turned by 180 degrees and flipped vertically, which equals a
    // horizontal flip. flipY alone keeps the angle at 0.
    p.mirrored = M.a * M.d - M.b * M.c > 0;
    // With y pointing down a positive angle turns clockwise, which is also SDL's sense.
    p.angle = std::atan2(M.b, M.a) * kRadToDeg;
    const Vec2 o{M.tx, M.ty};  // the local origin (the pivot) on screen

    float left = o.x + x0 * sx, right = o.x + x1 * sx;
    // Unmirrored, local y1 is the upper edge: with the origin at y 200, 50 pixels a unit and y
    // from -1 to 1, top is 150 and bottom 250. Mirrored, y0 is on top and the copy is flipped to
    // match.
    float top = p.mirrored ? o.y + y0 * sy : o.y - y1 * sy;
    float bottom = p.mirrored ? o.y + y1 * sy : o.y - y0 * sy;
    // Whole pixels, edge by edge, so that neighbouring pieces (nine-slice) share edges.
    left = std::round(left); right = std::round(right); top = std::round(top); bottom = std::round(bottom);
    // Anything thinner than the rounding disappears: edges at 10.1 and 10.4 both become 10.
    if (right <= left || bottom <= top) return p;

    // Cull: the rotated rectangle lies within the distance of its farthest corner from o.
    float reach = std::max(std::abs(left - o.x), std::abs(right - o.x)) + std::max(std::abs(top - o.y), std::abs(bottom - o.y));
    if (o.x + reach < 0 || o.y + reach < 0 || o.x - reach > view_.screen.x || o.y - reach > view_.screen.y) return p;

    p.target = {left, top, right - left, bottom - top};
    // SDL wants the centre of rotation relative to the target's top-left corner, not to the
    // screen.
    p.center = {o.x - left, o.y - top};
    p.visible = true;
    return p;
}

// Draws the texture pixels in src over the local rectangle x0..x1, y0..y1. The split into opaque
// and blended parts is tried first, and only for copies neither turned nor mirrored, as it maps
// pixels straight across.
void RenderContext::copyTransformed(const TextureCache::Texture& t, const SDL_Rect& src, float x0, float y0, float x1,
                                    float y1, const Affine& M, Color tint) {
    if (src.w <= 0 || src.h <= 0) return;
    const Placement p = place(x0, y0, x1, y1, M);
    if (!p.visible) return;
    if (p.angle == 0 && !p.mirrored && copySplitAtOpaqueArea(t, src, p.target, tint)) return;
    // A turned copy goes through a temporary surface with see-through corners: it blends.
    setCacheTint(t, tint, p.angle == 0, &src);
    const SDL_RendererFlip flip = p.mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    SDL_RenderCopyExF(renderer_, t.texture, &src, &p.target, p.angle, &p.center, flip);
    ++drawCalls;
    if (recording_) {
        RecordedDraw& d = record(RecordedDraw::Kind::Copy, t.texture);
        d.hasSource = true;
        d.source = src;
        d.target = p.target;
        d.rotated = true;
        d.angle = p.angle;
        d.center = p.center;
        d.flip = flip;
    }
}

namespace {
Affine withFlips(const Affine& m, bool flipX, bool flipY) {
    if (!flipX && !flipY) return m;
    // Multiplied on the right, so the flip happens in local space about the pivot before the
    // object's own rotation and scale.
    return m * Affine{flipX ? -1.f : 1.f, 0, 0, flipY ? -1.f : 1.f, 0, 0};
}
// The longer axis decides, so a sprite stretched one way gets a texture fine enough for that
// direction.
float axisScale(const Affine& m) {
    return std::max(std::sqrt(m.a * m.a + m.b * m.b), std::sqrt(m.c * m.c + m.d * m.d));
}
} // namespace

// Tests the bounding box of the four mapped corners. A turned rectangle near a corner of the
// screen may pass without showing, but one that shows is not turned away.
bool RenderContext::touchesScreen(const Rect& local, const Affine& localToScreen) const {
    const Vec2 corners[4] = {localToScreen.apply({local.x, local.y}),
                             localToScreen.apply({local.x + local.width, local.y}),
                             localToScreen.apply({local.x, local.y + local.height}),
                             localToScreen.apply({local.x + local.width, local.y + local.height})};
    float left = corners[0].x, right = left, top = corners[0].y, bottom = top;
    for (const Vec2& c : corners) {
        left = std::min(left, c.x);
        right = std::max(right, c.x);
        top = std::min(top, c.y);
        bottom = std::max(bottom, c.y);
    }
    return right >= 0 && bottom >= 0 && left <= view_.screen.x && top <= view_.screen.y;
}

void RenderContext::drawSprite(const Sprite& s, const Affine& localToWorld, Color tint, bool flipX, bool flipY) {
    if (tint.a <= 0) return;
    Affine m = view_.worldToScreenAffine() * withFlips(localToWorld, flipX, flipY);
    Rect r = s.localRect(s.size());
    // A sprite wholly off the screen is not drawn, and its picture is not rasterised for it
    // (characters shrinking in a panel that slides out of view would be, at every size step).
    if (!touchesScreen(r, m)) return;
    // Screen pixels per art pixel: 200 screen pixels a unit for art of 100 pixels a unit asks for
    // scale 2.
    const auto* t = textures_.get(s, axisScale(m) / s.pixelsPerUnit);
    if (!t) return;
    copyTransformed(*t, SDL_Rect{0, 0, t->width, t->height}, r.x, r.y, r.x + r.width, r.y + r.height, m, tint);
}

// True only when the sprite surely hides all that is under it. It uses the same transform and
// placement as drawSprite, so the answer fits what would be drawn; any angle but 0 gives false,
// which includes the half turn that flipX brings.
bool RenderContext::spriteCoversScreen(const Sprite& s, const Affine& localToWorld, Color tint, bool flipX, bool flipY) {
    if (toSdlColor(tint).a != 255) return false;
    Affine m = view_.worldToScreenAffine() * withFlips(localToWorld, flipX, flipY);
    Rect r = s.localRect(s.size());
    const Placement p = place(r.x, r.y, r.x + r.width, r.y + r.height, m);
    if (!p.visible || p.angle != 0 || p.target.x > 0 || p.target.y > 0 || p.target.x + p.target.w < view_.screen.x ||
        p.target.y + p.target.h < view_.screen.y)
        return false;
    // Only now the texture: most sprites are far smaller than the screen.
    const auto* t = textures_.get(s, axisScale(m) / s.pixelsPerUnit);
    return t && t->opaque;
}

void RenderContext::drawSpriteSliced(const Sprite& s, const Affine& localToWorld, Vec2 size, Color tint, bool flipX,
                                     bool flipY) {
    if (tint.a <= 0 || size.x <= 0 || size.y <= 0) return;
    Affine m = view_.worldToScreenAffine() * withFlips(localToWorld, flipX, flipY);
    if (const auto* t = textures_.get(s, axisScale(m) / s.pixelsPerUnit)) drawNine(s, *t, size, m, tint);
}

// Cuts the texture by the sprite's borders into three by three pieces: corners keep their size and
// the rest stretches to fill `size`, in local units. The matrix maps local units to screen pixels.
void RenderContext::drawNine(const Sprite& s, const TextureCache::Texture& t, Vec2 size, const Affine& m, Color tint) {
    SpriteBorder b = s.borderUnits();
    // Borders that do not fit shrink together, as one would squeeze a panel.
    if (b.left + b.right > size.x) { float k = size.x / (b.left + b.right); b.left *= k; b.right *= k; }
    if (b.bottom + b.top > size.y) { float k = size.y / (b.bottom + b.top); b.bottom *= k; b.top *= k; }
    Rect r = s.localRect(size);
    const float xs[4] = {r.x, r.x + b.left, r.x + size.x - b.right, r.x + size.x};
    const float ys[4] = {r.y, r.y + b.bottom, r.y + size.y - b.top, r.y + size.y};
    // Texture cuts from the top-left; each border keeps its own pixels of the image.
    const float k = t.scale;
    // Borders are in art pixels and the cuts in texture pixels: at scale 2 a border of 10 cuts 20
    // pixels in, and on a texture 200 wide the right cut is at 180.
    const int us[4] = {0, static_cast<int>(std::lround(s.border.left * k)),
                       t.width - static_cast<int>(std::lround(s.border.right * k)), t.width};
    const int vs[4] = {0, static_cast<int>(std::lround(s.border.top * k)),
                       t.height - static_cast<int>(std::lround(s.border.bottom * k)), t.height};

    // The tolerance is relative to the axis lengths, so it works at any zoom. A quarter turn has
    // its length in b and c, so it takes the mesh path.
    const bool axisAligned = std::abs(m.b) <= 1e-4f * std::abs(m.a) && std::abs(m.c) <= 1e-4f * std::abs(m.d);
    if (axisAligned) {
        // Nine copies on whole-pixel edges: exact, and neighbours share their edges.
        for (int row = 0; row < 3; ++row) {  // from the bottom
            const int vr = 2 - row;          // texture rows from the top
            for (int col = 0; col < 3; ++col) {
                SDL_Rect src{us[col], vs[vr], us[col + 1] - us[col], vs[vr + 1] - vs[vr]};
                copyTransformed(t, src, xs[col], ys[row], xs[col + 1], ys[row + 1], m, tint);
            }
        }
        return;
    }
    // Turned: nine separately rotated copies would show seams, so the nine pieces are one
    // mesh of 16 shared corners.
    const SDL_Color c = toSdlColor(tint);
    // The mesh goes after whatever a caller has already batched, and both buffers are cut back to
    // these sizes at the end.
    const int base = static_cast<int>(vertices_.size());
    const std::size_t indexBase = indices_.size();
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            Vec2 p = m.apply({xs[col], ys[row]});
            // Local rows count from the bottom and texture cuts from the top, hence 3 - row.
            vertices_.push_back(SDL_Vertex{{p.x, p.y}, c,
                                           {static_cast<float>(us[col]) / t.width, static_cast<float>(vs[3 - row]) / t.height}});
        }
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
            int i = row * 4 + col;  // relative to this mesh's first vertex
            // Vertex i + 4 lies one row up. The middle piece has i = 5 and uses the triangles 5,
            // 6, 10 and 5, 10, 9.
            indices_.insert(indices_.end(), {i, i + 1, i + 5, i, i + 5, i + 4});
        }
    setCacheTint(t, {1, 1, 1, 1}, false);  // the vertices carry the tint
    // The vertex pointer starts at this mesh's first vertex, which is why the indices above leave
    // base out.
    SDL_RenderGeometry(renderer_, t.texture, vertices_.data() + base, static_cast<int>(vertices_.size()) - base,
                       indices_.data() + indexBase, static_cast<int>(indices_.size() - indexBase));
    ++drawCalls;
    if (recording_) {
        RecordedDraw& d = record(RecordedDraw::Kind::Geometry, t.texture);
        d.vertices.assign(vertices_.begin() + base, vertices_.end());
        d.indices.assign(indices_.begin() + static_cast<std::ptrdiff_t>(indexBase), indices_.end());
    }
    vertices_.resize(static_cast<std::size_t>(base));
    indices_.resize(indexBase);
}

// Draws the part of the picture given by uv, as fractions from its top-left corner, into a screen
// rectangle whose edges are not rounded.
void RenderContext::drawSpriteScreen(const Sprite& s, const Rect& px, Color tint, const Rect& uv) {
    if (tint.a <= 0 || px.width <= 0 || px.height <= 0 || uv.width <= 0 || uv.height <= 0) return;
    // Only the uv part has to fill the rectangle: half of a picture 400 wide shown 100 pixels wide
    // needs scale 100 / 200 = 0.5.
    float scale = std::max(px.width / (s.pixelSize.x * uv.width), px.height / (s.pixelSize.y * uv.height));
    const auto* t = textures_.get(s, scale);
    if (!t) return;
    SDL_Rect src{static_cast<int>(std::lround(uv.x * t->width)), static_cast<int>(std::lround(uv.y * t->height)),
                 static_cast<int>(std::lround(uv.width * t->width)), static_cast<int>(std::lround(uv.height * t->height))};
    // A cut narrower than half a texture pixel can round to nothing.
    if (src.w <= 0 || src.h <= 0) return;
    SDL_FRect dst{px.x, px.y, px.width, px.height};
    setCacheTint(*t, tint, true, &src);
    SDL_RenderCopyF(renderer_, t->texture, &src, &dst);
    ++drawCalls;
    if (recording_) {
        RecordedDraw& d = record(RecordedDraw::Kind::Copy, t->texture);
        d.hasSource = true;
        d.source = src;
        d.target = dst;
    }
}

// The tint and the edges are tested first, so the cache is asked for a texture only when the
// rectangle spans the screen.
bool RenderContext::spriteScreenCoversScreen(const Sprite& s, const Rect& px, Color tint) {
    if (toSdlColor(tint).a != 255 || px.x > 0 || px.y > 0 || px.x + px.width < view_.screen.x ||
        px.y + px.height < view_.screen.y)
        return false;
    // The texture drawSpriteScreen takes for the whole picture.
    const float scale = std::max(px.width / s.pixelSize.x, px.height / s.pixelSize.y);
    const auto* t = textures_.get(s, scale);
    return t && t->opaque;
}

// The scale comes from pixelsPerArtPixel and not from the rectangle, so borders keep their
// thickness at any size until they no longer fit.
void RenderContext::drawSlicedScreen(const Sprite& s, const Rect& px, float pixelsPerArtPixel, Color tint) {
    if (tint.a <= 0 || px.width <= 0 || px.height <= 0 || pixelsPerArtPixel <= 0) return;
    // Screen space is a world map with y flipped: local (0, 0) at the rectangle's pivot point,
    // pixelsPerArtPixel * pixelsPerUnit pixels per local unit.
    const float pixelsPerUnit = pixelsPerArtPixel * s.pixelsPerUnit;
    // The sprite's pivot is measured from the bottom: a rectangle at y 100, 50 high, with pivot.y
    // 0.2 has its pivot at 140.
    Vec2 pivot{px.x + s.pivot.x * px.width, px.y + (1 - s.pivot.y) * px.height};
    // The negative y scale makes the determinant negative, which place reads as unmirrored.
    Affine m{pixelsPerUnit, 0, 0, -pixelsPerUnit, pivot.x, pivot.y};
    if (const auto* t = textures_.get(s, pixelsPerArtPixel))
        drawNine(s, *t, {px.width / pixelsPerUnit, px.height / pixelsPerUnit}, m, tint);
}

// Draws the whole texture with the blend mode it already has; only the tint is set, and it stays
// on the texture afterwards.
void RenderContext::drawTextureScreen(SDL_Texture* tex, const Rect& px, Color tint) {
    if (!tex || tint.a <= 0) return;
    SDL_FRect dst{px.x, px.y, px.width, px.height};
    setTint(tex, tint);
    SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
    ++drawCalls;
    if (recording_) record(RecordedDraw::Kind::Copy, tex).target = dst;
}

void RenderContext::fillRectScreen(const Rect& px, Color c) {
    if (c.a <= 0) return;
    SDL_Color k = toSdlColor(c);
    // Must come before the plain fill: when it returns true the rectangle has been blended, and a
    // second fill would darken or tint it twice.
    if (fillByCopy(px, k)) return;
    // An opaque colour blended gives itself: the software renderer fills it without reading
    // what is under it.
    SDL_SetRenderDrawBlendMode(renderer_, k.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, k.r, k.g, k.b, k.a);
    SDL_FRect r{px.x, px.y, px.width, px.height};
    SDL_RenderFillRectF(renderer_, &r);
    ++drawCalls;
    if (recording_) record(RecordedDraw::Kind::FillRect, nullptr).target = r;
}

void RenderContext::outlineRectScreen(const Rect& px, Color c) {
    SDL_Color k = toSdlColor(c);
    // Blend mode and draw colour belong to the renderer and keep what the last fill or clear set,
    // so they are set for each outline.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, k.r, k.g, k.b, k.a);
    SDL_FRect r{px.x, px.y, px.width, px.height};
    SDL_RenderDrawRectF(renderer_, &r);
    ++drawCalls;
    if (recording_) record(RecordedDraw::Kind::OutlineRect, nullptr).target = r;
}

void RenderContext::lineScreen(Vec2 a, Vec2 b, Color c) {
    SDL_Color k = toSdlColor(c);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, k.r, k.g, k.b, k.a);
    SDL_RenderDrawLineF(renderer_, a.x, a.y, b.x, b.y);
    ++drawCalls;
    if (recording_) {
        RecordedDraw& d = record(RecordedDraw::Kind::Line, nullptr);
        d.from = {a.x, a.y};
        d.to = {b.x, b.y};
    }
}

void RenderContext::polylineWorld(const Vec2* points, int count, bool closed, Color c) {
    for (int i = 0; i + 1 < count; ++i) lineScreen(view_.worldToScreen(points[i]), view_.worldToScreen(points[i + 1]), c);
    // With two points the closing line would retrace the first one, and a translucent colour would
    // be blended twice. Four closed points give three lines and this one, each a draw call of its
    // own.
    if (closed && count > 2) lineScreen(view_.worldToScreen(points[count - 1]), view_.worldToScreen(points[0]), c);
}

// Draws the triangles collected in the vertex and index buffers. With no sprite, or when the cache
// has no texture for it, they are drawn in their vertex colours alone.
void RenderContext::drawGeometry(const Sprite* texture, float artScale) {
    SDL_Texture* tex = nullptr;
    if (texture) {
        if (const auto* t = textures_.get(*texture, artScale)) {
            tex = t->texture;
            setCacheTint(*t, {1, 1, 1, 1}, false);  // the vertices carry colour and alpha
        }
    }
    if (!vertices_.empty() && !indices_.empty()) {
        SDL_RenderGeometry(renderer_, tex, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
        ++drawCalls;
        if (recording_) {
            RecordedDraw& d = record(RecordedDraw::Kind::Geometry, tex);
            // Copied, because the buffers are emptied below for the next batch.
            d.vertices = vertices_;
            d.indices = indices_;
        }
    }
    // Cleared even when nothing was drawn, so that vertices without indices do not end up in the
    // next batch.
    vertices_.clear();
    indices_.clear();
}

} // namespace stage

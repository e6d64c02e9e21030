/*
 * Draws the placeholder ads and works out where they go. adViewLayout turns a screen size into
 * rectangles and the draw functions take those rectangles, so one layout can serve both for
 * painting and for testing where a tap landed. Later shapes cover earlier ones: the scene comes
 * first, then text and bars, with the badge and the close button last. No progress is kept here;
 * the caller says how far a rewarded ad has played and whether its close button shows.
 */
#include "engine/ads/ad_views.h"

#include <algorithm>
#include <cstdio>

#include "engine/ui/painter.h"

namespace stage {

namespace {

constexpr Color kSky{0.55f, 0.8f, 0.98f, 1};
constexpr Color kSun{1.0f, 0.85f, 0.3f, 1};
constexpr Color kGrass{0.55f, 0.82f, 0.45f, 1};
constexpr Color kInk{0.16f, 0.2f, 0.32f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kShade{0, 0, 0, 0.55f};

// Static addresses that name each text block for the painter's cache.
char kBannerText, kFullText, kFullBadge, kRewardText, kCloseText, kPanelText;

ScreenRect inset(const ScreenRect& r, float d) { return {r.x + d, r.y + d, r.w - 2 * d, r.h - 2 * d}; }

void drawCloseButton(UiPainter& p, const ScreenRect& r) {
    p.fillRect(r, kInk);
    p.outlineRect(r, kWhite, std::max(2.f, r.h * 0.06f));
    p.drawText(&kCloseText, {"X", r.h * 0.7f, kWhite, TextAlignment::MiddleCenter, true, false}, r);
}

void drawBadge(UiPainter& p, const AdViewLayout& l) {
    // Sizes follow the screen height: at 1080 pixels the badge is 64.8 high and about 142.6 wide,
    // 32.4 from the top-left corner.
    const float h = l.fullScreen.h * 0.06f;
    ScreenRect badge{l.fullScreen.x + h * 0.5f, l.fullScreen.y + h * 0.5f, h * 2.2f, h};
    p.fillRect(badge, kShade);
    p.drawText(&kFullBadge, {"Ad", h * 0.7f, kWhite, TextAlignment::MiddleCenter, true, false}, badge);
}

// A simple landscape: sky, sun and grass, so that a placeholder reads as a picture.
void drawScene(UiPainter& p, const ScreenRect& r) {
    p.fillRect(r, kSky);
    p.fillRect({r.x, r.y + r.h * 0.7f, r.w, r.h * 0.3f}, kGrass);
    const float s = r.h * 0.22f;
    p.fillRect({r.x + r.w * 0.12f, r.y + r.h * 0.12f, s, s}, kSun);
}

} // namespace

// The shorter side counts, so turning the screen between landscape and portrait keeps the density.
float adDensity(Vec2 screen) { return std::max(1.f, std::min(screen.x, screen.y) / 411.f); }

AdViewLayout adViewLayout(Vec2 screen, BannerPosition pos) {
    AdViewLayout l;
    const float dp = adDensity(screen);
    // The cap takes effect only on screens narrower than 320 pixels, where the density is already
    // held at 1. At 1920 x 1080 the banner is about 841 x 131 pixels.
    const float bw = std::min(320 * dp, screen.x), bh = 50 * dp;
    l.banner = {(screen.x - bw) * 0.5f, pos == BannerPosition::TopCenter ? 0.f : screen.y - bh, bw, bh};
    l.fullScreen = {0, 0, screen.x, screen.y};
    // The 48 dp floor wins only when the height is under about 343 pixels: at 1080 the choice is
    // 151 against 126, at 300 it is 42 against 48.
    const float c = std::max(screen.y * 0.14f, 48 * dp);
    const float margin = screen.y * 0.03f;
    l.closeButton = {screen.x - margin - c, margin, c, c};
    l.progress = {screen.x * 0.1f, screen.y * 0.86f, screen.x * 0.8f, screen.y * 0.05f};
    l.panel = {screen.x * 0.1f, screen.y * 0.1f, screen.x * 0.8f, screen.y * 0.8f};
    return l;
}

void drawBannerView(UiPainter& p, const AdViewLayout& l) {
    const ScreenRect& r = l.banner;
    // The smaller sky rectangle painted over this one leaves its edge visible as a white border.
    p.fillRect(r, kWhite);
    p.fillRect(inset(r, std::max(1.f, r.h * 0.04f)), kSky);
    p.fillRect({r.x + r.h * 0.2f, r.y + r.h * 0.2f, r.h * 0.6f, r.h * 0.6f}, kSun);
    const ScreenRect text{r.x + r.h, r.y, r.w - r.h * 1.2f, r.h};  // right of the sun
    p.drawText(&kBannerText, {"Ad  \xC2\xB7  Sample banner", r.h * 0.4f, kInk, TextAlignment::MiddleCenter, true, false},
               text);
}

void drawInterstitialView(UiPainter& p, const AdViewLayout& l, bool closeVisible) {
    drawScene(p, l.fullScreen);
    p.drawText(&kFullText, {"Sample ad", l.fullScreen.h * 0.12f, kInk, TextAlignment::MiddleCenter, true, true},
               l.fullScreen);
    drawBadge(p, l);
    if (closeVisible) drawCloseButton(p, l.closeButton);
}

void drawRewardedView(UiPainter& p, const AdViewLayout& l, float done, int secondsLeft, bool closeVisible) {
    drawScene(p, l.fullScreen);
    char line[64];
    std::snprintf(line, sizeof line, "Sample reward ad\n%d", std::max(0, secondsLeft));
    p.drawText(&kRewardText, {line, l.fullScreen.h * 0.1f, kInk, TextAlignment::MiddleCenter, true, true},
               l.fullScreen);
    p.fillRect(l.progress, kShade);
    // Keeps the fill inside the bar when the caller's value runs past either end.
    const float f = std::clamp(done, 0.f, 1.f);
    p.fillRect(inset({l.progress.x, l.progress.y, l.progress.w * f, l.progress.h}, 3), kSun);
    drawBadge(p, l);
    if (closeVisible) drawCloseButton(p, l.closeButton);
}

void drawDebuggerView(UiPainter& p, const AdViewLayout& l, const std::string& text) {
    p.fillRect(l.fullScreen, kShade);
    p.fillRect(l.panel, kWhite);
    p.outlineRect(l.panel, kInk, 4);
    const float pad = l.panel.h * 0.05f;
    p.drawText(&kPanelText, {text, l.panel.h * 0.055f, kInk, TextAlignment::UpperLeft, false, true}, inset(l.panel, pad));
    drawCloseButton(p, l.closeButton);
}

} // namespace stage

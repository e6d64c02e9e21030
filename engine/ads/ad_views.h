#pragma once
#include <string>

#include "engine/ads/ad_types.h"
#include "engine/scene/math.h"
#include "engine/ui/screen_rect.h"

namespace stage {

class UiPainter;

// Screen pixels per density-independent pixel (dp): a landscape phone is about 411 dp
// high, so 1080 pixels make about 2.6 pixels per dp. Never below 1.
float adDensity(Vec2 screen);

// Where the simulated SDK's views sit on a screen of `screen` pixels.
struct AdViewLayout {
    ScreenRect banner;       // 320 x 50 dp at the top (or bottom) centre
    ScreenRect fullScreen;   // the whole screen
    ScreenRect closeButton;  // top-right, 14 % of the screen height (at least 48 dp) square
    ScreenRect progress;     // a rewarded ad's progress bar
    ScreenRect panel;        // the mediation debugger's list
};
AdViewLayout adViewLayout(Vec2 screen, BannerPosition bannerPosition);

// The placeholder looks. Text keys are the views' own addresses (see UiPainter::drawText).
void drawBannerView(UiPainter& p, const AdViewLayout& l);
void drawInterstitialView(UiPainter& p, const AdViewLayout& l, bool closeVisible);
// `done` is the part of the rewarded ad already played, 0..1; `secondsLeft` rounded up.
void drawRewardedView(UiPainter& p, const AdViewLayout& l, float done, int secondsLeft, bool closeVisible);
void drawDebuggerView(UiPainter& p, const AdViewLayout& l, const std::string& text);

} // namespace stage

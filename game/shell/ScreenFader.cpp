/*
 * Moves one opacity value up or down in real time and hands it to the engine's overlay.
 * FadingDirection picks the way, onUpdate does the step, and apply copies the result to the cover.
 */
#include "game/shell/ScreenFader.h"

#include <algorithm>

#include "engine/content/describe.h"
#include "game/core/GameStatics.h"
#include "engine/render/screen_overlay.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"

void ScreenFader::onCreate() {
    instance = this;
    stage::ScreenOverlay* cover = object().getComponent<stage::ScreenOverlay>();
    // An overlay supplied by the scene keeps its own colour; one is chosen only for an overlay
    // made here.
    if (!cover) {
        cover = object().addComponent<stage::ScreenOverlay>();
        // The picture is drawn in its own colours; without one the cover is black.
        cover->color = FadingTexture ? stage::Color{1, 1, 1, 1} : stage::Color{0, 0, 0, 1};
    }
    overlay_ = cover;
    // Covers the screen at once, without waiting for the first update.
    apply();
}

void ScreenFader::onDestroy() {
    if (instance.get() == this) instance.reset();
}

float ScreenFader::FadeOut() {
    ScreenFader* fader = instance.get();
    // Without a fader the caller still gets a time to wait.
    if (!fader) return kDefaultFadingSpeed;
    fader->FadingDirection = 1;
    return fader->FadingSpeed;
}

// The value is a factor in onUpdate and is not checked: 0 would hold the opacity where it is.
void ScreenFader::sceneLoaded(int direction) { FadingDirection = direction; }

void ScreenFader::onUpdate() {
    // At speed 0.8 and direction -1, a frame of 0.1 s takes the opacity from 1 to 0.92. The clamp
    // stops it at the ends, so a change of direction shows immediately.
    a = std::clamp(a + FadingSpeed * static_cast<float>(FadingDirection) * runtime().clock.unscaledDeltaTime, 0.f, 1.f);
    apply();
}

void ScreenFader::apply() {
    stage::ScreenOverlay* cover = overlay_.get();
    if (!cover) return;
    if (FadingTexture) cover->texture = FadingTexture;
    cover->opacity = a;
}

template <class B> void ScreenFader::describe(B& b) {
    b.field("FadingTexture", &ScreenFader::FadingTexture);
    b.field("FadingSpeed", &ScreenFader::FadingSpeed);
    b.field("FadingDirection", &ScreenFader::FadingDirection);
    // Clamped like the steps in onUpdate, so a value set from outside also stays within 0 to 1.
    b.template property<float>(
        "a", [](const ScreenFader& f) { return f.a; }, [](ScreenFader& f, const float& v) { f.a = std::clamp(v, 0.f, 1.f); });
    b.op("sceneLoaded", &ScreenFader::sceneLoaded);
}

STAGE_REGISTER(ScreenFader)
PLAYHOUSE_STATICS(ScreenFader, ScreenFader::instance)

#pragma once
#include <memory>

#include "engine/render/sprite.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace stage { class ScreenOverlay; }

// The full-screen picture that fades a scene in at its start and out before a scene
// change. It drives the engine's full-screen overlay on its object (made when the scene
// gives none), which is drawn in front of the world and every UI canvas. A scene starts
// fully covered and clears; once FadingDirection is 1 it covers again. Callers set
// `ScreenFader::instance->FadingDirection = 1` and wait FadingSpeed seconds of real time.
class ScreenFader : public stage::Behaviour {
public:
    // The fader of the scene created last; none once its object is gone.
    static inline stage::Ref<ScreenFader> instance;

    // The picture drawn over the screen; none: plain black.
    std::shared_ptr<stage::Sprite> FadingTexture;
    static constexpr float kDefaultFadingSpeed = 0.8f;
    // Opacity change per second of real time (a popup that stops the game's time must not
    // stay under a half-dark cover); callers also wait this many real seconds.
    float FadingSpeed = kDefaultFadingSpeed;
    // -1: fading in (the cover clears); 1: fading out (the cover becomes opaque).
    int FadingDirection = -1;
    // Drawing depth of the cover: in front of every other screen-space drawing.
    static constexpr int Depth = -1000;

    // Current opacity, 0 to 1.
    float opacity() const { return a; }
    // Starts the current scene's fader covering the screen (when the scene has one) and
    // returns the real seconds a caller waits before it changes the scene: the fader's
    // FadingSpeed, or the default without a fader.
    static float FadeOut();
    // Sets FadingDirection (-1 or 1).
    void sceneLoaded(int direction);

    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;

    template <class B> static void describe(B& b);

private:
    void apply();
    float a = 1;
    stage::Ref<stage::ScreenOverlay> overlay_;
};

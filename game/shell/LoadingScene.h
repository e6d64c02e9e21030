#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/texture_warmup.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/time/sequence.h"

namespace stage {
class AudioSource;
class Runtime;
class Scene;
class Text;
class UiImage;
} // namespace stage

// The loading screen (the scene "LoadingScene") and the one road between scenes. A scene
// change asks LoadScene(n), which opens the loading screen; it shows the banner, types its
// message, fills its bar in 1 / 0.3 ≈ 3.3 s of game time, asks for an interstitial when
// the bar passes half and the ad flags ask for one, then hides the banner, fades out and
// loads scene n. It never waits for the ad.
class LoadingScene : public stage::Behaviour {
public:
    // The scenes by number. A number outside the table loads nothing.
    static constexpr std::array<std::string_view, 6> kScenes = {
        "0-Main Menu", "1-Front Side", "2-Left Side", "3-Back Side", "4-Lounge", "5-Bedroom"};
    static constexpr std::string_view kSceneName = "LoadingScene";
    static bool isSceneNumber(int n) { return n >= 0 && n < static_cast<int>(kScenes.size()); }

    // Seconds between two typed characters.
    float letterPause = 0.3f;
    stage::Ref<stage::Text> textComp;
    std::vector<stage::Ref<stage::UiImage>> LoadingBar;
    stage::Ref<stage::Text> percentageText;
    // The typing tick (a looping source that does not play on awake): it plays while the
    // message is typed, at its own volume times the player's effect volume, and not at all
    // with sound off.
    stage::Ref<stage::AudioSource> typingSound_;
    static inline bool showVideoAd = false;
    // Number of the scene the loading screen loads next; 0 (the main menu) until a
    // LoadScene call. Set only through LoadScene.
    static inline int SceneNumber = 0;

    // Remembers `sceneNumber` and opens the loading screen (at the end of the frame).
    static void LoadScene(stage::Runtime& rt, int sceneNumber);
    // Loads the remembered scene; a number outside 0 to 5 loads nothing and the loading
    // screen stays. A scene of 1 to 5 that fails to load leads to the main menu instead.
    void goToNextScene();
    // Types the message, one character every letterPause seconds, after 0.2 s, with the
    // typing tick.
    stage::Sequence TypeText();

    // The message being typed, and whether the bar is full and the scene was asked for.
    const std::string& objective() const { return objective_text; }
    bool isBarFilled() const { return barFilled; }

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

    template <class B> static void describe(B& b);

private:
    std::string objective_text;
    std::string message;
    float LoadingTime = 0.3f;
    bool barFilled = false;
    bool interstitialLoaded = false;
    void startTypingTick();
    float typingVolume_ = 1;
    void fallBackIfLoadFailed();
    // The next scene, built (not live) when the bar starts and made live when it is full,
    // and its art, rasterised a few pictures a frame while the bar fills: the frame that
    // changes the scene only makes it live and draws it.
    void prepareNextScene();
    void warmNextScene();
    static constexpr std::size_t kWarmupsPerFrame = 2;
    std::unique_ptr<stage::Scene> next_;
    int nextNumber_ = -1;
    std::vector<stage::TextureNeed> warmups_;
    std::size_t warmed_ = 0;
    std::string requested_;
    bool fellBack_ = false;
};

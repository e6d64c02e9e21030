#pragma once
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/math.h"

// The process-wide record of flags and values shared by every room, and the pacing of
// interstitial ads between scene changes. The static fields are set to their defaults once
// per process and are never reset by a scene load; nothing of them is saved between runs.
class GameManager : public stage::Behaviour {
public:
    // The GameManager of the scene created last; none once its object is gone.
    static inline stage::Ref<GameManager> instance;

    static inline bool showAds = false;
    static inline bool showAdsOnHome = false;
    static inline bool rateUsActive = false;
    static inline bool animationComplete = false;
    static inline bool mobAdsInitialized = false;
    static inline bool showBanner = false;
    // While true the touch dispatcher raises no touch events.
    static inline bool gamePaused = false;
    static inline bool showPopUp = true;
    static inline bool skip = true;
    static inline bool isBannerHide = false;
    static inline bool doOnce = false;
    static inline bool enableTouchCondition = true;
    static inline bool isDoorOpened = false;
    static inline bool lidOff = false;

    int activeScene = 0;

    static inline float tempMusicValue = 1.0f;
    static inline float cameraAspect = 1.3333334f;
    static inline float defaultCameraAspect = 0.0f;
    // Base duration of several tweens, seconds.
    static inline float gameSpeed = 0.5f;
    static inline float bgMusicVolume = 1.0f;
    static inline int sortingOrder = 16;
    static inline float reductionOffset = 0.1f;
    static inline float addOffset = 0.4f;
    static inline bool musicState = true;
    static inline bool soundState = true;
    static inline float musicValue = 1.0f;
    static inline float soundValue = 1.0f;
    static inline bool disableVibration = false;
    static inline std::string minigameName;
    static inline std::string dishName;
    static inline int buttonIndex = 0;
    static inline int sceneToReturnTo = 0;
    static inline std::string currentSceneToReturnTo;
    static inline bool sceneRepeated = false;
    static inline int coins = 0;
    static inline bool miniGameComplete = false;
    static inline bool miniGameCompleteFromDropDownMenu = false;
    static inline bool cameFromDropDownMenu = false;
    static inline bool cameFromSelectionScene = false;
    static inline bool cameFromMainMenuScene = false;
    static inline float restingTime = 5.0f;
    static inline bool minigameOfNewButtonPressed = false;
    static inline stage::Vec3 cameraPreviousPosition{0, 0, 0};
    static inline bool foodMinigamePlayed = false;
    static inline bool firstTimeLetter = false;
    static inline int letterCount = 0;
    static inline int numberOfScenes = 6;
    static inline std::vector<bool> sceneArray;
    static inline bool isInitialized = false;
    // True: the back key may open the exit popup.
    static inline bool stopEscacpe = false;
    static inline bool homeBtn = false;
    static inline bool wheel_rotate = false;
    // Scene changes since the last ad decision, and how many pass between two decisions.
    static inline int sceneCounter = 0;
    static inline int maxSceneCounter = 0;
    static inline int mapSelected = 0;

    int car_count = 1;

    void onCreate() override;

    // Decides whether the coming scene change shows an interstitial: sets showAds from the
    // network reachability every (maxSceneCounter + 1)-th call, unless the stored key
    // "DisableAds" is non-zero, which keeps showAds false and the counter unchanged.
    void ShowAdsOnScene();

    template <class B> static void describe(B& b);

private:
};

#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/math.h"

namespace stage {
class ParticleSystem;
class PersistentStore;
class SceneObject;
struct AnimationClip;
struct AudioClip;
struct Sprite;
} // namespace stage

// A musical instrument: a tap plays its sound, and optionally an animation and particles.
// Instruments also take part in the room's hidden number game, kept in the persistent store
// across visits: the first time each participating instrument's show ends (PlayAgain, an
// event of its clip), a number rises above it counting the instruments played so far; when
// the fifth has risen, interaction is locked while the camera travels to the cassette
// player, which unlocks with an effect and a sound, and back.
//
// Store keys: "InstrumentPlayed" (the count), "<instrument name> isForHiddenGame" (counted),
// the cassette player's name (unlocked) and the scene's name (the game has begun here, so
// that instruments counted in an earlier visit count no more).
class PlayDrumSoundScript : public stage::Behaviour {
public:
    // Played on a tap when hasAnimaton (the animator state of that name).
    std::shared_ptr<stage::AnimationClip> instrumentAnimation;
    std::shared_ptr<stage::AudioClip> instrumentSound;
    stage::Ref<stage::ParticleSystem> instrumentPS;
    // The reward: its name is its store key; a sprite renderer, and a collider on its first
    // child that makes it usable once unlocked.
    stage::Ref<stage::SceneObject> cassettePlayer;
    // The number shown above this instrument (a sprite renderer; inactive until shown).
    stage::Ref<stage::SceneObject> number;
    // The number pictures, by the count of instruments counted before this one.
    std::vector<std::shared_ptr<stage::Sprite>> numberSprite;
    std::shared_ptr<stage::AudioClip> numberSound;
    std::shared_ptr<stage::AudioClip> cassetteUnlockSound;
    stage::Ref<stage::ParticleSystem> cassetteUnlock;
    bool hasAnimaton = false;
    bool hasParticleSystem = false;
    // True: stays tappable during its show; false: untappable from the tap until PlayAgain.
    bool isContinous = false;
    // This instrument still has to be counted in the number game.
    bool isForHiddenGame = false;

    // The count of instruments that unlocks the cassette player.
    static constexpr int kInstrumentsToUnlock = 5;

    // Plays the sound (and animation and particles); sets the camera lock.
    void StartActivity();
    // Releases the camera lock.
    void StopActivity();
    // End of the tap's show (an animation event): tappable again; counts the instrument the
    // first time and raises its number.
    void PlayAgain();
    // Fades the number out and hides it.
    void DisableNumber();
    // The unlock show: the camera travels to the cassette player, which unlocks.
    void CassetteUnlock();
    // The camera travels back; then interaction is released and the cassette player usable.
    void RetractCamera();

    // Stops counting instruments counted in an earlier visit; shows an unlocked cassette
    // player as unlocked.
    void onStart() override;

    template <class B> static void describe(B& b);

private:
    stage::PersistentStore* store();
    std::string countedKey() const;
    void numberRisen();
    void fadeNumberOut();
    void showCassetteUnlocked();

    stage::Vec3 previousPosition{};
    bool toldNoStore_ = false;
};

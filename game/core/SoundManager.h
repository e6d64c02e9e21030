#pragma once
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

// Plays the game's sound effects and its one looping sound through two audio sources of the
// scene object "SoundManager": effectSource takes overlapping one-shots, loopSource plays at
// most one loop at a time.
class SoundManager : public stage::Behaviour {
public:
    // The SoundManager of the scene created last; none once its object is gone.
    static inline stage::Ref<SoundManager> instance;

    stage::Ref<stage::AudioSource> effectSource;
    stage::Ref<stage::AudioSource> loopSource;
    std::shared_ptr<stage::AudioClip> buttonClick;
    std::shared_ptr<stage::AudioClip> hitPSEffect;
    std::vector<std::shared_ptr<stage::AudioClip>> arrayOfCheerUps;
    std::shared_ptr<stage::AudioClip> LetsPlay;
    std::shared_ptr<stage::AudioClip> LetsGetCreative;

    void onCreate() override;

    // Plays `clip` once on effectSource at volume scale 1, over whatever plays there; an
    // absent clip plays nothing.
    void PlayEffect(const std::shared_ptr<stage::AudioClip>& clip);
    // Makes `clip` loopSource's clip and starts it from its beginning, replacing a loop
    // that was playing; with no clip, the loop source stops and stays without one.
    void PlayLoop(const std::shared_ptr<stage::AudioClip>& clip);
    // Stops loopSource and clears its clip.
    void StopLoop();
    // Sets the volume (0 to 1) of both effectSource and loopSource.
    void ChangeVolume(float value);

    template <class B> static void describe(B& b);

private:
    // Says once that a channel the scene should have supplied is missing.
    void reportMissing(const char* channel);
};

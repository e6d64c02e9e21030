#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/runtime.h"

namespace stage {

class AudioSource;
struct AudioClip;

// One sound started, as state dumps and tests see it.
struct SoundRecord {
    double time = 0;             // real seconds (Clock::unscaledTime) when it started
    std::uint64_t frame = 0;     // Clock::frameCount
    std::string source;          // path of the source's scene object, "Room/Radio"
    std::string clip;            // content path of the clip
    bool oneShot = false;
    bool loop = false;
    float volume = 1;            // source volume × one-shot scale, 0..1, before the listener volume
    float listenerVolume = 1;
};

// The audio of a run: plays audio sources through a backend (SDL_mixer, or the dummy with the
// same timing), holds the listener's global volume and records every sound started.
class Audio : public System {
public:
    Audio(Runtime& rt, std::unique_ptr<AudioBackend> backend);
    ~Audio() override;

    const char* backendName() const { return backend_->name(); }
    AudioBackend& backend() { return *backend_; }

    // Holds every sound where it is (and sounds started meanwhile), or lets them go on. Also
    // set by the run itself: paused while the app is away (Input::appAway), on again when
    // it is back.
    void setPaused(bool paused);
    bool paused() const { return paused_; }

    // The listener's global volume, 0..1 (clamped), applied to every source at once.
    void setListenerVolume(float volume);
    float listenerVolume() const { return listenerVolume_; }

    // A sound the backend is playing now.
    struct Voice {
        VoiceId id = 0;
        std::string source;  // object path
        std::string clip;    // content path
        bool oneShot = false;
        bool loop = false;
    };
    // What sounds now, oldest first (for dumps and tests).
    std::vector<Voice> soundingVoices() const;

    // At least this many of the latest sound records are kept.
    static constexpr std::size_t kKeptSounds = 4096;
    // The sounds started, in order: every one while fewer than kKeptSounds were started, the
    // latest ones afterwards (soundsDropped() counts the forgotten ones).
    const std::vector<SoundRecord>& sounds() const { return sounds_; }
    std::uint64_t soundsDropped() const { return soundsDropped_; }
    void clearSounds() { sounds_.clear(); }

    // Used by AudioSource.
    VoiceId start(AudioSource& source, AudioClip& clip, float volume, bool loop, bool oneShot);
    void stop(VoiceId voice);
    void setVolume(VoiceId voice, float volume);
    bool playing(VoiceId voice) const;
    void add(AudioSource* s);
    void remove(AudioSource* s);

    // At Phase::Draw, volume changes of sources reach the sounds they play, and the app
    // going away or coming back pauses or resumes the sound.
    static constexpr Phases kPhases{Phase::Draw};
    void run(Phase phase, Runtime& rt) override;
    // "sounds": the records; "audio": backend, listener volume, paused and the sounding voices.
    void dump(nlohmann::json& out) const override;

private:
    void applyVolumes(AudioSource& s);
    Runtime& rt_;
    std::unique_ptr<AudioBackend> backend_;
    float listenerVolume_ = 1;
    bool paused_ = false;
    bool appAway_ = false;  // Input::appAway as last seen
    std::vector<SoundRecord> sounds_;
    std::uint64_t soundsDropped_ = 0;
    std::vector<AudioSource*> sources_;
    std::vector<Voice> voices_;             // started and not stopped; some may have ended
    std::vector<std::string> failedClips_;  // reported once each
};

} // namespace stage

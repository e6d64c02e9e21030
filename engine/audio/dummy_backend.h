#pragma once
#include <vector>

#include "engine/audio/audio_backend.h"

namespace stage {

// Plays to nowhere. A voice sounds from its start for exactly its clip's length in real time
// (the frame clock's unscaled time; the fixed --dt in headless runs); a loop sounds until
// stopped; while paused its time stands still. Used headless, with SDL_AUDIODRIVER=dummy, and
// when no device can be opened.
class DummyAudioBackend : public AudioBackend {
public:
    const char* name() const override { return "dummy"; }
    std::string prepare(AudioClip&) override { return ""; }
    VoiceId start(AudioClip& clip, float volume, bool loop, double now, std::string& error) override;
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    bool playing(VoiceId voice, double now) const override;
    void setPaused(bool paused, double now) override;

private:
    struct Voice {
        VoiceId id;
        double end;     // real seconds at which the last sample has played
        double margin;  // half a sample: clock steps that add up to the length count as reaching it
        bool loop;
        float volume;
        double pausedAt;  // real seconds at which it was held, or < 0 while it plays
    };
    const Voice* find(VoiceId v) const;
    std::vector<Voice> voices_;
    VoiceId next_ = 0;
    bool paused_ = false;
};

} // namespace stage

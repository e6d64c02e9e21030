#pragma once
#include <cstdint>
#include <string>

namespace stage {

struct AudioClip;

// One sound being played by a backend; 0 is no voice.
using VoiceId = std::uint32_t;

// Where sounds go: the SDL_mixer device, or the dummy that plays to nowhere with the same
// timing. Volumes are 0..1 and already include the listener volume. `now` is the real time
// of the frame in seconds (Clock::unscaledTime): sounds play in real time, as a device does,
// so a time scale of 0 does not stop them.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // Makes a loaded clip ready to play (decodes it for a device). Returns "" or the fault.
    virtual std::string prepare(AudioClip& clip) = 0;
    // Starts the clip from its beginning; with `loop` it plays until stopped. 0 on failure,
    // with `error` set.
    virtual VoiceId start(AudioClip& clip, float volume, bool loop, double now, std::string& error) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    // Whether the voice is still sounding at `now` (a paused voice still counts).
    virtual bool playing(VoiceId voice, double now) const = 0;
    // Holds every voice where it is from `now` on, or lets them all go on from there; voices
    // started while paused wait too.
    virtual void setPaused(bool paused, double now) = 0;
};

} // namespace stage

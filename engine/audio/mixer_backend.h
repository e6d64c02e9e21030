#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace stage {

// Plays through SDL_mixer. Channels are allocated as needed: when every channel sounds,
// the channel count doubles, so one-shots never cut each other off.
class MixerAudioBackend : public AudioBackend {
public:
    // Opens the audio device; null with `error` set when there is none or it fails.
    static std::unique_ptr<MixerAudioBackend> open(std::string& error);
    ~MixerAudioBackend() override;

    const char* name() const override { return "sdl_mixer"; }
    std::string prepare(AudioClip& clip) override;
    VoiceId start(AudioClip& clip, float volume, bool loop, double now, std::string& error) override;
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    bool playing(VoiceId voice, double now) const override;
    void setPaused(bool paused, double now) override;

    // Shared by the backend and every decoded chunk, so that the device closes only after
    // the last chunk is freed (clips may outlive the audio system in the asset cache).
    struct Device;

private:
    explicit MixerAudioBackend(std::shared_ptr<Device> device);
    int channelOf(VoiceId voice) const;
    int freeChannel();

    std::shared_ptr<Device> device_;
    std::vector<VoiceId> channelVoice_;  // the voice last started on each channel
    VoiceId next_ = 0;
    bool paused_ = false;
};

} // namespace stage

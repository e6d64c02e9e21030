/*
 * Plays clips on SDL_mixer channels and hands out voice ids that stay distinct when a channel is
 * reused. start takes an idle channel, growing the pool if none is left, and records the new id in
 * channelVoice_. stop, setVolume and playing look the id up there, so a voice whose channel has
 * since gone to another is simply not found. The device is opened before an instance exists.
 */
#include "engine/audio/mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "engine/audio/audio_clip.h"

namespace stage {

struct MixerAudioBackend::Device {
    ~Device() {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

namespace {

constexpr int kFirstChannels = 16;

// Maps 0..1 onto the mixer's integer range, so 0.5 gives 64 of 128. The negated test also sends
// NaN to 0, and a negative value must not get through because Mix_Volume takes it as a query.
int mixVolume(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return MIX_MAX_VOLUME;
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

} // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio subsystem: ") + SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);  // WAV needs no codec; without OGG support only OGG clips fail
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = std::string("cannot open the audio device: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // From here on Device does the closing; the failure paths above come before it exists and undo
    // their steps by hand.
    auto device = std::make_shared<Device>();
    auto backend = std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend(device));
    return backend;
}

MixerAudioBackend::MixerAudioBackend(std::shared_ptr<Device> device) : device_(std::move(device)) {
    channelVoice_.assign(Mix_AllocateChannels(kFirstChannels), 0);
}

MixerAudioBackend::~MixerAudioBackend() {
    Mix_HaltChannel(-1);
}

std::string MixerAudioBackend::prepare(AudioClip& clip) {
    if (clip.chunk) return "";
    Mix_Chunk* raw = Mix_LoadWAV(clip.file.string().c_str());
    if (!raw) return std::string("cannot decode for the mixer: ") + Mix_GetError();
    std::shared_ptr<Device> keep = device_;
    // The deleter holds its own share of the device, so the chunk is freed while the mixer is
    // still open even if the backend has gone.
    clip.chunk = std::shared_ptr<Mix_Chunk>(raw, [keep](Mix_Chunk* c) { Mix_FreeChunk(c); });
    return "";
}

int MixerAudioBackend::channelOf(VoiceId voice) const {
    if (voice == 0) return -1;
    for (std::size_t ch = 0; ch < channelVoice_.size(); ++ch)
        if (channelVoice_[ch] == voice) return static_cast<int>(ch);
    return -1;
}

// A paused channel still counts as busy, since Mix_Playing ignores pausing. With all 16 busy the
// pool grows to 32 and channel 16 is returned; -1 means the mixer gave no more.
int MixerAudioBackend::freeChannel() {
    for (std::size_t ch = 0; ch < channelVoice_.size(); ++ch)
        if (!Mix_Playing(static_cast<int>(ch))) return static_cast<int>(ch);
    const int first = static_cast<int>(channelVoice_.size());
    channelVoice_.resize(Mix_AllocateChannels(first * 2), 0);
    return first < static_cast<int>(channelVoice_.size()) ? first : -1;
}

VoiceId MixerAudioBackend::start(AudioClip& clip, float volume, bool loop, double, std::string& error) {
    if (!clip.chunk) {
        error = prepare(clip);
        if (!clip.chunk) return 0;
    }
    int ch = freeChannel();
    if (ch < 0) {
        error = "no free mixer channel";
        return 0;
    }
    // The volume is set before the channel starts so that no sample plays at the old one.
    Mix_Volume(ch, mixVolume(volume));
    if (Mix_PlayChannel(ch, clip.chunk.get(), loop ? -1 : 0) < 0) {
        error = std::string("the mixer refused to play: ") + Mix_GetError();
        return 0;
    }
    // Starting a channel clears its pause, so a voice begun while paused must be held at once;
    // setPaused(false) later resumes it with the others.
    if (paused_) Mix_Pause(ch);
    channelVoice_[ch] = ++next_;
    return next_;
}

void MixerAudioBackend::stop(VoiceId voice) {
    int ch = channelOf(voice);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    channelVoice_[ch] = 0;
}

void MixerAudioBackend::setVolume(VoiceId voice, float volume) {
    int ch = channelOf(voice);
    if (ch >= 0) Mix_Volume(ch, mixVolume(volume));
}

void MixerAudioBackend::setPaused(bool paused, double) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

bool MixerAudioBackend::playing(VoiceId voice, double) const {
    int ch = channelOf(voice);
    return ch >= 0 && Mix_Playing(ch);
}

} // namespace stage

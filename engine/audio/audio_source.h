#pragma once
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"

namespace stage {

class Audio;

// Plays clips from a scene object: one main clip (Play / Stop, optionally looping) and any
// number of overlapping one-shots. Without an Audio system in the run it keeps its fields
// and plays nothing.
class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;         // read when Play starts the clip
    float volume = 1;          // 0..1; a change reaches sounds already playing by the end of the frame
    bool playOnAwake = true;   // Play whenever the source becomes enabled with a clip

    // Starts `clip` from its beginning, replacing the main clip if it plays (one-shots go
    // on). Nothing happens without a clip or while the source is disabled or inactive.
    void Play();
    // Stops the main clip and every one-shot of this source.
    void Stop();
    // Plays `oneShotClip` once at volume × volumeScale, over whatever this source plays.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShotClip, float volumeScale = 1);
    // True while the main clip or any one-shot of this source sounds.
    bool isPlaying() const;

    void onEnable() override;
    void onDisable() override;

    template <class B> static void describe(B& b) {
        b.field("clip", &AudioSource::clip);
        b.field("loop", &AudioSource::loop);
        b.field("volume", &AudioSource::volume);
        b.field("playOnAwake", &AudioSource::playOnAwake);
        b.op("Play", &AudioSource::Play);
        b.op("Stop", &AudioSource::Stop);
    }

private:
    friend class Audio;
    struct OneShot { VoiceId voice; float scale; };
    Audio* audio() const;
    VoiceId main_ = 0;
    std::vector<OneShot> oneShots_;
    float appliedVolume_ = 1;  // the volume the sounding voices were given
};

} // namespace stage

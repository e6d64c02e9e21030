/*
 * Plays a component's clips by asking the Audio system for voices and keeping their ids, one in
 * main_ and the others in oneShots_. Each method looks the system up again and plays nothing when
 * the run has none. Enabling registers the source with Audio; disabling stops its voices first and
 * then unregisters it.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/content/describe.h"
#include "engine/runtime.h"
#include "engine/scene/scene_object.h"

namespace stage {

STAGE_REGISTER(AudioSource)

Audio* AudioSource::audio() const { return runtime().system<Audio>(); }

void AudioSource::Play() {
    Audio* a = audio();
    if (!a || !clip || !isActiveAndEnabled()) return;
    if (main_) a->stop(main_);
    appliedVolume_ = volume;
    main_ = a->start(*this, *clip, volume, loop, false);
}

void AudioSource::Stop() {
    Audio* a = audio();
    if (!a) return;
    if (main_) a->stop(main_);
    main_ = 0;
    for (const auto& s : oneShots_) a->stop(s.voice);
    oneShots_.clear();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShotClip, float volumeScale) {
    Audio* a = audio();
    if (!a || !oneShotClip || !isActiveAndEnabled()) return;
    // One-shots that have ended are dropped here, so the list does not grow with every call.
    std::erase_if(oneShots_, [a](const OneShot& s) { return !a->playing(s.voice); });
    appliedVolume_ = volume;
    VoiceId v = a->start(*this, *oneShotClip, volume * volumeScale, false, true);
    // The scale is kept so that a later volume can be multiplied by it again.
    if (v) oneShots_.push_back({v, volumeScale});
}

bool AudioSource::isPlaying() const {
    Audio* a = audio();
    if (!a) return false;
    if (main_ && a->playing(main_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [a](const OneShot& s) { return a->playing(s.voice); });
}

void AudioSource::onEnable() {
    Audio* a = audio();
    if (!a) return;
    a->add(this);
    if (playOnAwake && clip) Play();
}

void AudioSource::onDisable() {
    Stop();
    if (Audio* a = audio()) a->remove(this);
}

} // namespace stage

/*
 * Keeps the timing of playback without making sound: a voice holds the time at which it would end,
 * and playing compares that with the caller's `now`. Pausing stamps the voices with the time, and
 * resuming moves their ends later by as long as they were held.
 */
#include "engine/audio/dummy_backend.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"

namespace stage {

VoiceId DummyAudioBackend::start(AudioClip& clip, float volume, bool loop, double now, std::string&) {
    // Voices that have finished are dropped here, so the list stays as small as what sounds.
    std::erase_if(voices_, [this, now](const Voice& v) { return !playing(v.id, now); });
    // Half a sample frame, about 0.0000113 s at 44100 Hz, absorbs rounding in now + length.
    const double margin = clip.sampleRate > 0 ? 0.5 / clip.sampleRate : 0;
    // A pausedAt of -1 means running; a voice started during a pause is held from `now`.
    voices_.push_back({++next_, now + clip.length, margin, loop, volume, paused_ ? now : -1.0});
    return next_;
}

void DummyAudioBackend::stop(VoiceId voice) {
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void DummyAudioBackend::setVolume(VoiceId voice, float volume) {
    for (auto& v : voices_)
        if (v.id == voice) v.volume = volume;
}

const DummyAudioBackend::Voice* DummyAudioBackend::find(VoiceId id) const {
    for (const auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

bool DummyAudioBackend::playing(VoiceId voice, double now) const {
    const Voice* v = find(voice);
    if (!v) return false;
    const double at = v->pausedAt >= 0 ? v->pausedAt : now;
    return v->loop || at < v->end - v->margin;
}

void DummyAudioBackend::setPaused(bool paused, double now) {
    // A repeated pause must not stamp again: held from 4 but restamped at 6, a voice would lose 2
    // seconds.
    if (paused == paused_) return;
    paused_ = paused;
    for (auto& v : voices_) {
        if (paused) {
            v.pausedAt = now;
        } else if (v.pausedAt >= 0) {
            // With end 10, paused at 4 and resumed at 7, the end becomes 13, again 6 seconds away.
            v.end += now - v.pausedAt;  // what was left to play is still left
            v.pausedAt = -1;
        }
    }
}

} // namespace stage

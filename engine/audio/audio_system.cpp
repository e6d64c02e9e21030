/*
 * Stands between audio sources and the backend: it starts, stops and scales voices and records the
 * sounds started. Sources register themselves through add and remove, and are held as plain
 * pointers that must be removed before the source dies. What the backend gets is the clamped
 * source volume times the listener volume. Each run follows the app's away state first, then looks
 * for sources whose volume differs from the one last applied.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/content/codecs.h"
#include "engine/input/input.h"

namespace stage {

namespace {

// NaN fails the first comparison and comes out as 0.
float clamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }

} // namespace

Audio::Audio(Runtime& rt, std::unique_ptr<AudioBackend> backend) : rt_(rt), backend_(std::move(backend)) {}

// Voice ids mean nothing once the backend is gone, so sources still registered must not keep them.
Audio::~Audio() {
    for (AudioSource* s : sources_) {
        s->main_ = 0;
        s->oneShots_.clear();
    }
}

void Audio::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    backend_->setPaused(paused, rt_.clock.unscaledTime);
    rt_.log.write(paused ? "Audio: paused" : "Audio: resumed");
}

void Audio::setListenerVolume(float volume) {
    // Stored before the loop, because setVolume multiplies by it.
    listenerVolume_ = clamp01(volume);
    for (AudioSource* s : sources_) applyVolumes(*s);
}

VoiceId Audio::start(AudioSource& source, AudioClip& clip, float volume, bool loop, bool oneShot) {
    volume = clamp01(volume);
    SoundRecord r;
    r.time = rt_.clock.unscaledTime;
    r.frame = rt_.clock.frameCount;
    r.source = objectPath(&source.object());
    r.clip = clip.path;
    r.oneShot = oneShot;
    r.loop = loop;
    r.volume = volume;
    r.listenerVolume = listenerVolume_;
    // Long play keeps only the latest records, as the log does.
    if (sounds_.size() >= 2 * kKeptSounds) {
        // Dropping in bulk spares shifting the list at every start: at 8192 records the oldest
        // 4096 go at once.
        const std::size_t forget = sounds_.size() - kKeptSounds;
        sounds_.erase(sounds_.begin(), sounds_.begin() + static_cast<std::ptrdiff_t>(forget));
        soundsDropped_ += forget;
    }
    if (rt_.log.echo) rt_.log.echoLine("sound: " + quoteForLog(r.clip) + " on " + quoteForLog(r.source));
    // Recorded before the backend is asked, so a start that fails is listed too.
    sounds_.push_back(std::move(r));

    std::string error;
    std::erase_if(voices_, [this](const Voice& v) { return !playing(v.id); });
    VoiceId v = backend_->start(clip, volume * listenerVolume_, loop, rt_.clock.unscaledTime, error);
    // `r` has been moved from, so the source path is read back from the stored record.
    if (v) voices_.push_back({v, sounds_.back().source, clip.path, oneShot, loop});
    // A clip that cannot play is logged once per content path, however often it is started.
    if (!v && std::find(failedClips_.begin(), failedClips_.end(), clip.path) == failedClips_.end()) {
        failedClips_.push_back(clip.path);
        rt_.log.write("Audio: cannot play " + quoteForLog(clip.path) + ": " + error);
    }
    return v;
}

void Audio::stop(VoiceId voice) {
    backend_->stop(voice);
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

std::vector<Audio::Voice> Audio::soundingVoices() const {
    std::vector<Voice> out;
    for (const auto& v : voices_)
        if (playing(v.id)) out.push_back(v);
    return out;
}

// Clamped before the listener volume is applied: 0.8 at a listener volume of 0.5 gives 0.4, and 2
// counts as 1 and gives 0.5.
void Audio::setVolume(VoiceId voice, float volume) { backend_->setVolume(voice, clamp01(volume) * listenerVolume_); }

bool Audio::playing(VoiceId voice) const { return voice && backend_->playing(voice, rt_.clock.unscaledTime); }

void Audio::add(AudioSource* s) {
    // Adding a source twice has no effect, so remove and the volume loops meet it once.
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void Audio::remove(AudioSource* s) { std::erase(sources_, s); }

// Noting the volume as applied keeps run from sending it again every frame.
void Audio::applyVolumes(AudioSource& s) {
    s.appliedVolume_ = s.volume;
    if (s.main_) setVolume(s.main_, s.volume);
    for (const auto& o : s.oneShots_) setVolume(o.voice, s.volume * o.scale);
}

void Audio::run(Phase, Runtime& rt) {
    // Only a change is followed, so that a pause asked for by other code is not undone.
    if (const Input* input = rt.system<Input>(); input && input->appAway() != appAway_) {
        appAway_ = input->appAway();
        setPaused(appAway_);
    }
    for (AudioSource* s : sources_)
        if (s->volume != s->appliedVolume_) applyVolumes(*s);
}

void Audio::dump(nlohmann::json& out) const {
    nlohmann::json sounds = nlohmann::json::array();
    // The JSON library throws by default when it writes out invalid UTF-8, so paths are converted
    // first.
    for (const auto& r : sounds_)
        sounds.push_back({{"time", r.time}, {"frame", r.frame}, {"source", toValidUtf8(r.source)},
                          {"clip", toValidUtf8(r.clip)}, {"oneShot", r.oneShot}, {"loop", r.loop},
                          {"volume", r.volume}, {"listenerVolume", r.listenerVolume}});
    out["sounds"] = std::move(sounds);
    // The key appears only once records have been dropped.
    if (soundsDropped_ > 0) out["soundsDropped"] = soundsDropped_;
    nlohmann::json playing = nlohmann::json::array();
    for (const auto& v : soundingVoices())
        playing.push_back({{"source", toValidUtf8(v.source)}, {"clip", toValidUtf8(v.clip)}, {"oneShot", v.oneShot},
                           {"loop", v.loop}});
    out["audio"] = {{"backend", backend_->name()}, {"listenerVolume", listenerVolume_}, {"paused", paused_},
                    {"playing", playing}};
}

} // namespace stage

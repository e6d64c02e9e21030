#pragma once
// Helpers for the tap activity tests on the core test room: made-up clips (the dummy audio
// plays them for their length), tappable objects and the record of sounds started.
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "tests/game/core_room.h"

namespace activities_test {

inline std::shared_ptr<stage::AudioClip> clip(const std::string& name, double seconds = 0.3) {
    auto c = std::make_shared<stage::AudioClip>();
    c->path = "sounds/" + name + ".wav";
    c->name = name;
    c->length = seconds;
    c->sampleRate = 44100;
    c->frames = static_cast<std::int64_t>(seconds * 44100);
    c->channels = 1;
    return c;
}

// How many times `name` was started (from any source).
inline int timesPlayed(core_test::Room& room, const std::string& name) {
    int n = 0;
    for (const auto& s : room.rt.system<stage::Audio>()->sounds())
        if (s.clip == "sounds/" + name + ".wav") ++n;
    return n;
}

// A tap: touch down and up at a world point, then the release step's 0.05 s.
inline void tap(core_test::Room& room, stage::Vec2 at) {
    room.down(at);
    room.up(at);
    room.run(0.06f);
}

} // namespace activities_test

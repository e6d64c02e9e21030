#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/content/assets.h"

struct Mix_Chunk;

namespace stage {

// A sound from a WAV or OGG (Vorbis or Opus) file. Its format and length are read from the
// file, so they are known without an audio device; the decoded samples are kept only when a
// device is open (see AudioBackend::prepare).
struct AudioClip : Asset {
    std::string name;        // the file name without its extension ("click")
    double length = 0;       // seconds
    std::int64_t frames = 0; // sample frames in the file
    int sampleRate = 0;      // frames per second of the file
    int channels = 0;
    std::filesystem::path file;        // the resolved file, for decoding later
    std::shared_ptr<Mix_Chunk> chunk;  // the samples decoded for the mixer, or null
};

// Reads a WAV or OGG file's format and length (WAV through SDL's decoder, OGG from its
// headers and last page). Null with `error` naming the file on a fault.
std::shared_ptr<AudioClip> readAudioClip(const std::filesystem::path& file, std::string_view relative,
                                         std::string& error);

} // namespace stage

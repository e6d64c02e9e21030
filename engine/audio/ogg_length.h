#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace stage {

// Format and length of an Ogg stream, read from its headers and its last page.
struct OggInfo {
    int sampleRate = 0;
    int channels = 0;
    std::int64_t frames = 0;  // sample frames (pre-skip removed for Opus)
};

// Parses the bytes of a whole Ogg Vorbis or Ogg Opus file. Returns "" or what is wrong.
std::string readOggInfo(const std::vector<unsigned char>& bytes, OggInfo& out);

} // namespace stage

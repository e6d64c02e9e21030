#pragma once
#include <optional>
#include <string>
#include <vector>

namespace soundgen {

// Samples (-1 to 1, mono, kSampleRate) as an Ogg Vorbis file, for long sounds (music and
// ambience loops) that would be large as WAV. Variable bit rate at `quality` (-0.1 to 1;
// 0.4 is about 64 kbit/s for mono). The stream has a fixed serial number and no date, so
// the same samples always give the same bytes. Null with `error` set if libvorbis refuses.
std::optional<std::string> encodeVorbis(const std::vector<float>& samples, float quality, std::string& error);

} // namespace soundgen

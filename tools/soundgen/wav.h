#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace soundgen {

// `x` (-1 to 1, clamped) as a 16-bit sample, rounded to the nearest step.
std::int16_t toPcm16(float x);

// A complete RIFF/WAVE file: 16-bit PCM, mono, kSampleRate, no other chunks, so the
// same samples always give the same bytes.
std::string encodeWav(const std::vector<float>& samples);

// Writes `bytes` to "<path>.tmp" and renames it over `path`, so that a failed write
// never leaves a half file that the build would take as up to date. Returns the
// reason on failure.
std::optional<std::string> writeFileReplacing(const std::filesystem::path& path, const std::string& bytes);

} // namespace soundgen

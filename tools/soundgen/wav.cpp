/*
 * Builds a 16-bit mono WAV image in memory and, separately, writes byte strings to disk through a
 * temporary file, so that a failed write leaves an existing target as it was.
 */
#include "tools/soundgen/wav.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>

#include "tools/soundgen/recipe.h"

namespace soundgen {
namespace {

// Shifts put the low byte first whatever the machine's byte order: 0x1234 becomes 34 12.
void putU16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void putU32(std::string& out, std::uint32_t v) {
    putU16(out, v & 0xFFFF);
    putU16(out, v >> 16);
}

} // namespace

// Scales and clamps symmetrically, so -32768 never occurs: 1.0 gives 32767, -1.0 gives -32767 and
// 0.5 gives 16384.
std::int16_t toPcm16(float x) {
    const long v = std::lround(static_cast<double>(x) * 32767.0);
    return static_cast<std::int16_t>(std::clamp(v, -32767L, 32767L));
}

std::string encodeWav(const std::vector<float>& samples) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // Counts what follows this field: 36 more header bytes plus the data, so 1000 samples give
    // 2036 in a file of 2044 bytes.
    putU32(out, 36 + dataBytes);
    out += "WAVE";
    out += "fmt ";
    putU32(out, 16);
    putU16(out, 1);                 // PCM
    putU16(out, 1);                 // mono
    putU32(out, kSampleRate);
    putU32(out, kSampleRate * 2);   // bytes per second
    putU16(out, 2);                 // bytes per frame
    putU16(out, 16);                // bits per sample
    out += "data";
    putU32(out, dataBytes);
    for (float x : samples) putU16(out, static_cast<std::uint16_t>(toPcm16(x)));
    return out;
}

// Returns nothing on success and a message on failure. The temporary name only adds a suffix,
// which keeps it in the target's directory for the rename.
std::optional<std::string> writeFileReplacing(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return "cannot create " + temp.string();
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing before the check flushes the buffer, so a late failure such as a full disk is
        // still noticed.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return "cannot write " + temp.string();
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return "cannot replace " + path.string() + ": " + ec.message();
    }
    return std::nullopt;
}

} // namespace soundgen

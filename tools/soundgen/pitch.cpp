/*
 * Converts note names and semitone steps to hertz, twelve equal steps to each doubling of
 * frequency.
 */
#include "tools/soundgen/pitch.h"

#include <cmath>

namespace soundgen {

std::optional<double> pitchFromName(std::string_view name) {
    if (name.size() < 2 || name.size() > 3) return std::nullopt;
    static constexpr int kLetterSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = kLetterSemitone[letter - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') { ++semitone; ++i; }
    else if (name[i] == 'b') { --semitone; ++i; }
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return std::nullopt;
    const int octave = name[i] - '0';
    // Eb3: E is 4, the flat makes it 3, so 12 * 4 + 3 = 51, eighteen semitones below A4 (69),
    // about 155.6 Hz.
    const int midi = 12 * (octave + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

double transpose(double hz, double semitones) {
    return hz * std::pow(2.0, semitones / 12.0);
}

} // namespace soundgen

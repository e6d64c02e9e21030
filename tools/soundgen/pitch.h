#pragma once
#include <optional>
#include <string_view>

namespace soundgen {

// The frequency in hertz of a note name in scientific pitch notation: a letter A to G,
// an optional '#' or 'b', an octave 0 to 9 ("A4" = 440 Hz, "C#5", "Eb3"), equal
// temperament. Empty when the name is not one.
std::optional<double> pitchFromName(std::string_view name);

// `hz` moved by `semitones` (may be fractional or negative).
double transpose(double hz, double semitones);

} // namespace soundgen

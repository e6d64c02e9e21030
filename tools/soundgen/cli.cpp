/*
 * Turns a soundgen argument list into either a check of several recipes or one sound file on disk.
 * Arguments are sorted into flags, an output name and recipe paths, and the combination is judged
 * before a recipe is opened. Both modes then share one load-and-render step, which prints its own
 * errors. Writing comes last, once the encoded bytes are complete in memory, so an earlier failure
 * leaves the disk untouched.
 */
#include "tools/soundgen/cli.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "tools/soundgen/recipe_parse.h"
#include "tools/soundgen/render.h"
#include "tools/soundgen/vorbis.h"
#include "tools/soundgen/wav.h"

namespace soundgen {
namespace {

constexpr const char* kUsage =
    "usage: soundgen RECIPE.json -o OUT.wav|OUT.ogg\n"
    "       soundgen --check RECIPE.json...\n";
// Vorbis quality for the long sounds written as Ogg: music and ambience loops, for which it
// is transparent enough and a tenth of the WAV's size.
constexpr float kVorbisQuality = 0.4f;

// Load and render failures both come back empty with the message already printed, so callers just
// pick the exit code.
std::optional<Rendered> renderFile(const std::string& recipePath, std::ostream& err) {
    const RecipeLoad load = loadRecipe(recipePath);
    if (!load.recipe) {
        err << load.error << "\n";
        return std::nullopt;
    }
    Rendered r = render(*load.recipe, recipePath);
    if (!r.error.empty()) {
        err << r.error << "\n";
        return std::nullopt;
    }
    return r;
}

} // namespace

int runSoundgen(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool check = false;
    std::optional<std::string> output;
    std::vector<std::string> recipes;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--check") {
            check = true;
        } else if (args[i] == "-o") {
            if (i + 1 == args.size()) {
                err << "soundgen: -o needs the output file\n" << kUsage;
                return 2;
            }
            output = args[++i];
        } else if (!args[i].empty() && args[i][0] == '-') {
            err << "soundgen: unknown option '" << args[i] << "'\n" << kUsage;
            return 2;
        } else {
            recipes.push_back(args[i]);
        }
    }
    // Exactly one mode must be chosen: the equality holds both when --check and -o are given
    // together and when neither is.
    if (check == output.has_value() || recipes.empty() || (output && recipes.size() != 1)) {
        err << kUsage;
        return 2;
    }

    if (check) {
        // A bad recipe does not stop the loop, so one run reports on the whole list.
        int failures = 0;
        for (const std::string& recipe : recipes)
            if (!renderFile(recipe, err)) ++failures;
        return failures == 0 ? 0 : 1;
    }

    const auto rendered = renderFile(recipes.front(), err);
    if (!rendered) return 1;
    // The file name says the format: a .ogg file is Ogg Vorbis, anything else WAV.
    std::string bytes;
    if (std::filesystem::path(*output).extension() == ".ogg") {
        std::string error;
        auto ogg = encodeVorbis(rendered->samples, kVorbisQuality, error);
        if (!ogg) {
            err << "soundgen: " << recipes.front() << ": " << error << "\n";
            return 1;
        }
        bytes = std::move(*ogg);
    } else {
        bytes = encodeWav(rendered->samples);
    }
    if (const auto error = writeFileReplacing(*output, bytes)) {
        err << "soundgen: " << *error << "\n";
        return 1;
    }
    // The peak is the largest absolute sample: 0.5 prints as -6.0 dBFS, and 44100 samples print as
    // 1.000 s.
    double peak = 0.0;
    for (float x : rendered->samples) peak = std::max(peak, static_cast<double>(std::abs(x)));
    char line[64];
    std::snprintf(line, sizeof line, " (%.3f s, peak %.1f dBFS)\n",
                  static_cast<double>(rendered->samples.size()) / kSampleRate, 20.0 * std::log10(peak));
    out << recipes.front() << " -> " << *output << line;
    return 0;
}

} // namespace soundgen

// Recipe reading for the sound generator: every kind of bad recipe is rejected with
// a message that names the file and the JSON place, and the command line never
// leaves an output file behind for a bad recipe.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/soundgen/cli.h"
#include "tools/soundgen/pitch.h"
#include "tools/soundgen/recipe_parse.h"
#include "tools/soundgen/render.h"
#include "tools/soundgen/wav.h"

namespace {

using soundgen::parseRecipe;

// The expected messages below repeat this path literally instead of building it from the constant,
// so changing it here means changing them too. No file is read from it: the JSON text is handed
// over separately and the path only labels errors.
const std::string kLabel = "content/sounds/pop.json";

// A recipe with one sine layer whose members are `layer` (JSON text without braces).
std::string oneLayer(const std::string& layer, const std::string& top = "") {
    // The two insertion points follow different comma rules. `layer` goes after the frequency and
    // gets its comma here, while `top` lands between duration and layers and must bring its own
    // trailing comma, as in `"loop": true, `. With `"volume": 2` the result is {"duration": 0.5,
    // "layers": [{"wave": "sine", "frequency": 440, "volume": 2}]}. The fixed duration of 0.5
    // matters to callers: the case with a start of 0.5 counts on it to begin exactly at the end.
    return R"({"duration": 0.5, )" + top + R"("layers": [{"wave": "sine", "frequency": 440)" +
           (layer.empty() ? "" : ", " + layer) + "}]}";
}

// One row of the table: `what` only labels a failure, `text` is the complete JSON and `error` is
// the message wanted, with the file label in front.
struct BadRecipe {
    const char* what;
    std::string text;
    std::string error;  // the whole message, or its start when it ends in "..."
};

// Places are JSON pointers with indexes from 0, so the third note's pitch is /layers/0/notes/2/0.
// A slash inside a key is written ~1 and a tilde ~0, which turns the key a/b~ into a~1b~0. Text
// that cannot be read as JSON has no such place and reports line and column instead: in
// `{"duration": 1,,` the second comma is character 16.
TEST(SoundgenRecipe, BadRecipesAreRejectedWithFileAndPlace) {
    // Some rows hold two faults and so also pin which one is reported. A duration of 0 with an
    // empty layer list must complain about the duration, and the misspelt `frequncy` must come out
    // as an unknown key although it also leaves the frequency missing. Reordering checks in the
    // parser can therefore break rows that look unrelated. Rows that need a different wave, or no
    // frequency at all, spell out the whole recipe because oneLayer fixes both.
    const std::vector<BadRecipe> cases = {
        {"syntax", R"({"duration": 1,, "layers": []})", "content/sounds/pop.json: line 1, column 16: syntax error..."},
        {"number beyond a double", R"({"duration": 1e400, "layers": []})",
         "content/sounds/pop.json: line 1, column 14: the number 1e400 is too large"},
        {"not an object", "[1, 2]", "content/sounds/pop.json: expected an object, got array"},
        {"missing duration", R"({"layers": [{"wave": "sine", "frequency": 440}]})",
         "content/sounds/pop.json: /duration: missing"},
        {"duration type", R"({"duration": "1s", "layers": []})",
         "content/sounds/pop.json: /duration: expected a number, got string"},
        {"duration range", R"({"duration": 0, "layers": []})",
         "content/sounds/pop.json: /duration: must be between 0.02 and 60, got 0"},
        {"no layers", R"({"duration": 1, "layers": []})", "content/sounds/pop.json: /layers: needs at least one layer"},
        {"misspelt wave",
         R"({"duration": 1, "layers": [{"wave": "sine", "frequency": 440}, {"wave": "sqare", "frequency": 440}]})",
         "content/sounds/pop.json: /layers/1/wave: unknown wave 'sqare' (expected sine, square, triangle, saw, "
         "noise or pluck)"},
        {"misspelt key", R"({"duration": 1, "layers": [{"wave": "sine", "frequncy": 440}]})",
         "content/sounds/pop.json: /layers/0/frequncy: unknown key (expected one of: wave, frequency, harmonics, ..."},
        {"missing frequency", R"({"duration": 1, "layers": [{"wave": "sine"}]})",
         "content/sounds/pop.json: /layers/0/frequency: missing (needed unless the layer has notes or is noise)"},
        {"unknown key", oneLayer(R"("volum": 0.5)"),
         "content/sounds/pop.json: /layers/0/volum: unknown key (expected one of: wave, frequency, harmonics, notes, "
         "tempo, envelope, volume, start, length, filter, repeat, vibrato, tremolo, continuous)"},
        {"key escaped in the pointer", oneLayer(R"("a/b~": 1)"), "content/sounds/pop.json: /layers/0/a~1b~0: unknown key..."},
        {"unknown top-level key", oneLayer("", R"("lop": true, )"), "content/sounds/pop.json: /lop: unknown key..."},
        {"envelope type", oneLayer(R"("envelope": {"type": "adrs"})"),
         "content/sounds/pop.json: /layers/0/envelope/type: unknown envelope 'adrs' (expected adsr or decay)"},
        {"sustain on a decay envelope", oneLayer(R"("envelope": {"type": "decay", "sustain": 0.5})"),
         "content/sounds/pop.json: /layers/0/envelope/sustain: unknown key..."},
        {"release too short", oneLayer(R"("envelope": {"type": "adsr", "release": 0})"),
         "content/sounds/pop.json: /layers/0/envelope/release: must be between 0.005 and 10, got 0"},
        {"filter in a chain",
         oneLayer(R"("filter": [{"type": "lowpass", "cutoff": 900}, {"type": "bandpass", "cutoff": 900}])"),
         "content/sounds/pop.json: /layers/0/filter/1/type: unknown filter 'bandpass' (expected lowpass or highpass)"},
        {"sweep without its end", oneLayer(R"("filter": {"type": "lowpass", "cutoff": {"from": 900}})"),
         "content/sounds/pop.json: /layers/0/filter/cutoff/to: missing"},
        {"sweep curve", R"({"duration": 1, "layers": [{"wave": "sine", "frequency": {"from": 200, "to": 400, "curve": "log"}}]})",
         "content/sounds/pop.json: /layers/0/frequency/curve: unknown curve 'log' (expected exponential or linear)"},
        {"frequency too high", R"({"duration": 1, "layers": [{"wave": "saw", "frequency": 30000}]})",
         "content/sounds/pop.json: /layers/0/frequency: must be between 20 and 20000, got 30000"},
        {"pitch in a short note", R"({"duration": 1, "layers": [{"wave": "sine", "notes": [["C4", 1], ["D4", 1], ["H4", 1]]}]})",
         "content/sounds/pop.json: /layers/0/notes/2/0: unknown pitch 'H4' (expected a name like C4, F#5, Bb3, a "
         "number of Hz, or rest)"},
        {"pitch in a chord", R"({"duration": 1, "layers": [{"wave": "sine", "notes": [{"pitch": ["C4", "E#"], "beats": 1}]}]})",
         "content/sounds/pop.json: /layers/0/notes/0/pitch/1: unknown pitch 'E#'..."},
        {"note without beats", R"({"duration": 1, "layers": [{"wave": "sine", "notes": [["C4"]]}]})",
         "content/sounds/pop.json: /layers/0/notes/0: a short note is [pitch, beats] or [pitch, beats, volume]"},
        {"frequency with notes", R"({"duration": 1, "layers": [{"wave": "sine", "frequency": 440, "notes": [["C4", 1]]}]})",
         "content/sounds/pop.json: /layers/0/frequency: not used with notes (the notes give the pitch)"},
        {"repeat count", oneLayer(R"("repeat": {"count": 0, "interval": 0.1})"),
         "content/sounds/pop.json: /layers/0/repeat/count: must be between 1 and 1000, got 0"},
        {"fractional repeat count", oneLayer(R"("repeat": {"count": 2.5, "interval": 0.1})"),
         "content/sounds/pop.json: /layers/0/repeat/count: expected a whole number, got 2.5"},
        {"repeat without interval", oneLayer(R"("repeat": {"count": 2})"),
         "content/sounds/pop.json: /layers/0/repeat/interval: missing"},
        {"harmonics on a square", R"({"duration": 1, "layers": [{"wave": "square", "frequency": 440, "harmonics": [1, 0.5]}]})",
         "content/sounds/pop.json: /layers/0/harmonics: only a sine layer has harmonics"},
        {"start after the end", oneLayer(R"("start": 0.5)"),
         "content/sounds/pop.json: /layers/0/start: starts at or after the end of the sound (duration 0.5)"},
        {"continuous one-shot", oneLayer(R"("continuous": true)"),
         "content/sounds/pop.json: /layers/0/continuous: only a loop has continuous layers"},
        {"continuous with an envelope", oneLayer(R"("continuous": true, "envelope": {"type": "adsr"})", R"("loop": true, )"),
         "content/sounds/pop.json: /layers/0/envelope: not used by a continuous layer (it sounds throughout the loop)"},
        {"loud peak", oneLayer("", R"("peak_db": -1, )"),
         "content/sounds/pop.json: /peak_db: must be between -40 and -3, got -1"},
        {"negative seed", oneLayer("", R"("seed": -4, )"),
         "content/sounds/pop.json: /seed: expected a whole number 0 or more, got -4"},
        {"tempo without notes", oneLayer(R"("tempo": 90)"), "content/sounds/pop.json: /layers/0/tempo: only used with notes"},
    };
    for (const auto& c : cases) {
        // Every row runs through the same assertions, so without this label a failure would not
        // tell which recipe caused it.
        SCOPED_TRACE(c.what);
        const auto load = parseRecipe(c.text, kLabel);
        // A rejected recipe must yield no value at all, not a partly filled one beside the error
        // text.
        EXPECT_FALSE(load.recipe.has_value());
        const std::string& e = c.error;
        // The size test comes first because `e.size() - 3` is unsigned and would wrap around for a
        // shorter string. When the dots are there, both sides are cut to the length before them:
        // `unknown key...` compares up to `unknown key` and ignores the list of keys that follows.
        // A reported message shorter than that is taken whole by substr and simply compares
        // unequal.
        if (e.size() > 3 && e.compare(e.size() - 3, 3, "...") == 0)
            EXPECT_EQ(load.error.substr(0, e.size() - 3), e.substr(0, e.size() - 3)) << load.error;
        else
            EXPECT_EQ(load.error, e);
    }
}

// Values differ from one another where they could be mixed up, for example a tempo of 90 at the
// top and 60 in one layer, so a member read into the wrong field shows.
TEST(SoundgenRecipe, ReadsEveryPartOfALayer) {
    // The first layer takes its pitch from a frequency sweep and the second from notes, because
    // the parser refuses both in one layer. Between them they also cover the two envelope types, a
    // filter chain and both ways of writing a note.
    const auto load = parseRecipe(R"({
        "duration": 2, "loop": true, "seed": 9, "peak_db": -6, "tempo": 90,
        "layers": [
          {"wave": "saw", "frequency": {"from": 200, "to": 400, "time": 0.3, "curve": "linear"},
           "envelope": {"type": "adsr", "attack": 0.01, "decay": 0.2, "sustain": 0.5, "release": 0.3},
           "volume": 0.7, "start": 0.25, "length": 0.5,
           "filter": [{"type": "highpass", "cutoff": 100}, {"type": "lowpass", "cutoff": {"from": 3000, "to": 800}}],
           "repeat": {"count": 3, "interval": 0.4, "interval_step": 0.9, "jitter": 0.01, "pitch_step": 2,
                      "pitch_jitter": 1, "volume_step": 0.8},
           "vibrato": {"rate": 5, "depth": 0.2, "delay": 0.1}, "tremolo": {"rate": 8, "depth": 0.5}},
          {"wave": "pluck", "tempo": 60, "envelope": {"type": "decay", "decay": 0.9},
           "notes": [["A4", 1], {"pitch": ["C4", 329.63], "beats": 0.5, "volume": 0.5}, ["rest", 1]]}
        ]})", kLabel);
    // This has to be an ASSERT: the next line dereferences the optional, which is undefined when
    // parsing failed.
    ASSERT_TRUE(load.recipe) << load.error;
    // The reference points into `load`, which must stay alive for the rest of the test.
    const soundgen::Recipe& r = *load.recipe;
    EXPECT_TRUE(r.loop);
    EXPECT_EQ(r.seed, 9u);
    EXPECT_DOUBLE_EQ(r.peakDb, -6.0);
    const soundgen::Layer& saw = r.layers[0];
    ASSERT_TRUE(saw.frequency);
    EXPECT_DOUBLE_EQ(saw.frequency->to, 400.0);
    EXPECT_EQ(saw.frequency->curve, soundgen::Curve::Linear);
    EXPECT_DOUBLE_EQ(saw.envelope.sustain, 0.5);
    // The size is asserted before indexing, and the checks that follow pin that the chain keeps
    // the order of the JSON array: highpass first, then lowpass.
    ASSERT_EQ(saw.filters.size(), 2u);
    EXPECT_EQ(saw.filters[0].kind, soundgen::FilterKind::HighPass);
    EXPECT_DOUBLE_EQ(saw.filters[1].cutoff.from, 3000.0);
    ASSERT_TRUE(saw.repeat);
    EXPECT_EQ(saw.repeat->count, 3);
    EXPECT_DOUBLE_EQ(saw.repeat->volumeStep, 0.8);
    EXPECT_DOUBLE_EQ(saw.vibrato.delay, 0.1);
    // This layer names no tempo of its own and so takes the 90 from the top level; the second
    // layer overrides it with 60.
    EXPECT_DOUBLE_EQ(saw.tempo, 90.0);
    const soundgen::Layer& pluck = r.layers[1];
    EXPECT_DOUBLE_EQ(pluck.tempo, 60.0);
    EXPECT_EQ(pluck.envelope.kind, soundgen::EnvelopeKind::Decay);
    ASSERT_EQ(pluck.notes.size(), 3u);
    // `at` throws if the note came out without a pitch, so the test fails cleanly where plain
    // indexing would read past the end.
    EXPECT_DOUBLE_EQ(pluck.notes[0].pitchesHz.at(0), 440.0);
    // A chord may mix a note name with a plain number of Hz, here C4 and 329.63.
    EXPECT_EQ(pluck.notes[1].pitchesHz.size(), 2u);
    EXPECT_DOUBLE_EQ(pluck.notes[1].volume, 0.5);
    // A rest has no marker of its own: it is a note whose list of pitches is empty, though it
    // still takes up its beats.
    EXPECT_TRUE(pluck.notes[2].pitchesHz.empty());
}

// Equal temperament from A4 = 440 Hz: C4 lies nine semitones lower, 440 × 2^(-9/12) = 261.6256.
// The octave number belongs to the letter before the accidental is applied, so Cb4 is the B below
// C4 (246.9417) and B#3 is the same pitch as C4.
TEST(SoundgenRecipe, PitchNames) {
    const std::vector<std::pair<const char*, double>> good = {
        {"A4", 440.0}, {"C4", 261.6256}, {"C#5", 554.3653}, {"Db5", 554.3653}, {"Eb3", 155.5635},
        {"B0", 30.8677}, {"C8", 4186.009}, {"Cb4", 246.9417}, {"B#3", 261.6256}};
    for (const auto& [name, hz] : good) {
        const auto got = soundgen::pitchFromName(name);
        ASSERT_TRUE(got) << name;
        EXPECT_NEAR(*got, hz, 0.001) << name;
    }
    // These pin the exact form of a name: a capital letter from A to G, at most an accidental,
    // then a single octave digit. Hence a lower-case letter, a missing, negative or two-digit
    // octave, and an accidental after the octave are all refused.
    for (const char* bad : {"H4", "C", "a4", "C10", "C#", "C-1", "Cx4", "C4#", ""})
        EXPECT_FALSE(soundgen::pitchFromName(bad)) << bad;
}

// A volume of 0 lies within the accepted range, so parsing succeeds and the error has to come from
// rendering, with no samples beside it.
TEST(SoundgenRecipe, SilentRecipeIsAnError) {
    const auto load = parseRecipe(oneLayer(R"("volume": 0)"), kLabel);
    ASSERT_TRUE(load.recipe) << load.error;
    const auto r = soundgen::render(*load.recipe, kLabel);
    EXPECT_TRUE(r.samples.empty());
    // `rfind` with position 0 can only match at the very start, which makes this a prefix test
    // that leaves the rest of the message free.
    EXPECT_EQ(r.error.rfind("content/sounds/pop.json: renders silence", 0), 0u) << r.error;
}

// Runs the command line in-process, with string streams in place of the console and a private
// directory for its files.
class SoundgenCommandLine : public ::testing::Test {
protected:
    // The test's name keeps tests apart when they run in parallel. The same path can come up again
    // in a later run, so whatever an aborted one left there is removed first; otherwise the checks
    // that a file does not exist could fail for no reason.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("soundgen_cli_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& text) {
        const auto path = dir_ / name;
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before its path is returned, so the tool sees the full text.
        std::ofstream(path) << text;
        return path.string();
    }

    // Both streams are emptied first, so their text belongs to the latest run alone. Look at the
    // messages of one run before starting the next.
    int run(const std::vector<std::string>& args) {
        out_.str("");
        err_.str("");
        return soundgen::runSoundgen(args, out_, err_);
    }

    std::filesystem::path dir_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(SoundgenCommandLine, WritesTheRenderedWav) {
    const std::string recipe = write("tick.json", oneLayer(R"("envelope": {"type": "decay", "decay": 0.1})"));
    const std::string wav = (dir_ / "tick.wav").string();
    ASSERT_EQ(run({recipe, "-o", wav}), 0) << err_.str();
    // Binary mode keeps the bytes as they are on platforms where text mode translates line
    // endings.
    std::ifstream in(wav, std::ios::binary);
    // The extra parentheses around the first argument stop this line from being parsed as a
    // function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto load = soundgen::loadRecipe(recipe);
    ASSERT_TRUE(load.recipe);
    // The expected bytes come from the library calls on the same recipe file, so the comparison
    // relies on rendering giving the same samples each time.
    EXPECT_EQ(bytes, soundgen::encodeWav(soundgen::render(*load.recipe, recipe).samples));
    // A successful run may leave only the finished output, not a temporary file beside it.
    EXPECT_FALSE(std::filesystem::exists(wav + ".tmp"));
}

TEST_F(SoundgenCommandLine, BadRecipeFailsAndLeavesTheOldFile) {
    const std::string recipe = write("pop.json", R"({"duration": 1, "layers": [{"wave": "sqare", "frequency": 440}]})");
    // An output from an earlier run is already in place; the failing run must neither truncate nor
    // replace it.
    const std::string wav = write("pop.wav", "previous");
    EXPECT_EQ(run({recipe, "-o", wav}), 1);
    // The label in the message is the recipe path as given on the command line.
    EXPECT_NE(err_.str().find(recipe + ": /layers/0/wave: unknown wave 'sqare'"), std::string::npos) << err_.str();
    std::ifstream in(wav);
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "previous");

    const std::string missing = (dir_ / "nothing.json").string();
    EXPECT_EQ(run({missing, "-o", (dir_ / "nothing.wav").string()}), 1);
    // The whole text can be compared because `run` dropped the previous failure's message.
    EXPECT_EQ(err_.str(), missing + ": cannot open the file\n");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "nothing.wav"));
}

// The good recipe sits between two bad ones, so finding both messages shows that checking goes on
// after a failure as well as after a success. One bad recipe is enough to make the exit code 1.
TEST_F(SoundgenCommandLine, CheckReportsEveryBadRecipe) {
    const std::string good = write("good.json", oneLayer(""));
    const std::string bad1 = write("bad1.json", oneLayer(R"("volume": 2)"));
    const std::string bad2 = write("bad2.json", "{");
    EXPECT_EQ(run({"--check", good}), 0) << err_.str();
    EXPECT_EQ(run({"--check", bad1, good, bad2}), 1);
    EXPECT_NE(err_.str().find(bad1 + ": /layers/0/volume: must be between 0 and 1, got 2\n"), std::string::npos);
    // The text ends after its single brace, so the error is placed one past it, at column 2.
    EXPECT_NE(err_.str().find(bad2 + ": line 1, column 2: "), std::string::npos) << err_.str();
    // Checking must not write a sound, not even for the recipe that passes.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "good.wav"));
}

// Exit code 2 means the arguments themselves are wrong, as against 1 for a recipe that fails. The
// test creates none of the files it names, so getting 2 also shows that the arguments are judged
// before a recipe is opened.
TEST_F(SoundgenCommandLine, BadUsage) {
    EXPECT_EQ(run({}), 2);
    EXPECT_EQ(run({"a.json"}), 2);                             // neither -o nor --check
    EXPECT_EQ(run({"a.json", "b.json", "-o", "x.wav"}), 2);    // one output, two recipes
    EXPECT_EQ(run({"a.json", "-o"}), 2);
    EXPECT_NE(err_.str().find("-o needs the output file"), std::string::npos);
    // The rest of this command is complete, so only the unknown option can be what fails it.
    EXPECT_EQ(run({"--loud", "a.json", "-o", "x.wav"}), 2);
    EXPECT_NE(err_.str().find("unknown option '--loud'"), std::string::npos);
}

} // namespace

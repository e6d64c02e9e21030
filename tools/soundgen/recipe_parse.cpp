/*
 * Turns recipe JSON into a checked Recipe, or into one message that names the file and the place
 * of the first fault. Reading descends from the document to its layers and on to their envelopes,
 * filters, repeats and notes, and the path of the current value travels down with it. Helpers
 * throw DataError with that path, and parseRecipe catches it and builds the message. Recipe-wide
 * settings are read before the layers, because a layer's checks depend on the duration, the loop
 * flag and the tempo. Optional keys that are absent mostly keep the defaults of the structs in
 * recipe.h.
 */
#include "tools/soundgen/recipe_parse.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/json_text.h"
#include "tools/soundgen/pitch.h"

namespace soundgen {
namespace {

using nlohmann::json;

// The reader unwinds to parseRecipe on the first bad value: a recipe is either
// wholly valid or rejected, so there is nothing to resume, and returning a status
// from every nested helper would bury the format in plumbing.
struct DataError {
    // A JSON Pointer such as /layers/0/wave; empty stands for the document itself.
    std::string path;
    std::string message;
};

std::string typeName(const json& v) {
    if (v.is_number()) return "number";
    return v.type_name();
}

// Used for limits and values in messages: %g drops trailing zeros, so 20000.0 reads as 20000 and
// 0.0625 stays as it is.
std::string formatNumber(double x) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", x);
    return buffer;
}

// Escapes a key for use in a JSON Pointer, where '/' separates segments and '~' starts an escape.
// Working character by character keeps the added '~' from being escaped again: "a/b~c" becomes
// "a~1b~0c".
std::string pointerSegment(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

std::string childPath(const std::string& path, std::string_view key) {
    return path + "/" + pointerSegment(key);
}

// Array elements use their zero-based index, so the third layer is /layers/2.
std::string childPath(const std::string& path, std::size_t index) {
    return path + "/" + std::to_string(index);
}

// Both limits are inclusive. The finiteness test is needed because NaN compares false with both
// limits and would otherwise pass.
double readNumber(const json& v, const std::string& path, double lo, double hi) {
    if (!v.is_number()) throw DataError{path, "expected a number, got " + typeName(v)};
    const double x = v.get<double>();
    if (!std::isfinite(x) || x < lo || x > hi)
        throw DataError{path, "must be between " + formatNumber(lo) + " and " + formatNumber(hi) +
                                  ", got " + formatNumber(x)};
    return x;
}

// Goes by how the number is written: 3 is accepted, while 3.0 is a floating-point value and is
// refused, shown as 3.0. The range is checked in the wider type, before the cast to int could cut
// the value.
int readInteger(const json& v, const std::string& path, int lo, int hi) {
    if (!v.is_number_integer())
        throw DataError{path, "expected a whole number, got " + (v.is_number() ? v.dump() : typeName(v))};
    const long long x = v.get<long long>();
    if (x < lo || x > hi)
        throw DataError{path, "must be between " + std::to_string(lo) + " and " + std::to_string(hi) +
                                  ", got " + std::to_string(x)};
    return static_cast<int>(x);
}

bool readBool(const json& v, const std::string& path) {
    if (!v.is_boolean()) throw DataError{path, "expected true or false, got " + typeName(v)};
    return v.get<bool>();
}

std::string readString(const json& v, const std::string& path) {
    if (!v.is_string()) throw DataError{path, "expected a string, got " + typeName(v)};
    return v.get<std::string>();
}

// A JSON object being read, with the keys it may have. Any other key is rejected
// before its members are read, so that a misspelt key is reported as itself rather
// than as a missing value or silently replaced by a default.
class ObjectReader {
public:
    // Holds a reference to the JSON value, which must outlive the reader. The keys are copied into
    // a vector because the array behind an initializer list ends with the constructor call; the
    // views themselves must point at lasting text, as the string literals passed here do.
    ObjectReader(const json& value, std::string path, std::initializer_list<std::string_view> keys)
        : value_(value), path_(std::move(path)), keys_(keys) {
        if (!value_.is_object()) throw DataError{path_, "expected an object, got " + typeName(value_)};
        for (const auto& item : value_.items()) {
            if (std::find(keys_.begin(), keys_.end(), item.key()) != keys_.end()) continue;
            std::string list;
            for (const auto& k : keys_) list += (list.empty() ? "" : ", ") + std::string(k);
            throw DataError{pathOf(item.key()), "unknown key (expected one of: " + list + ")"};
        }
    }

    // Null means that the key is absent. A key written with a JSON null is found, so the typed
    // readers refuse it instead of falling back to a default. The pointer leads into the document
    // and lives as long as it does.
    const json* find(std::string_view key) const {
        const auto it = value_.find(key);
        return it == value_.end() ? nullptr : &*it;
    }

    // The error carries the path the key would have had, so the message shows where to add it.
    const json& require(std::string_view key) const {
        const json* v = find(key);
        if (!v) throw DataError{pathOf(key), "missing"};
        return *v;
    }

    std::string pathOf(std::string_view key) const { return childPath(path_, key); }
    bool has(std::string_view key) const { return value_.contains(key); }

private:
    const json& value_;
    std::string path_;
    std::vector<std::string_view> keys_;
};

Curve readCurve(const json& v, const std::string& path) {
    const std::string name = readString(v, path);
    if (name == "exponential") return Curve::Exponential;
    if (name == "linear") return Curve::Linear;
    throw DataError{path, "unknown curve '" + name + "' (expected exponential or linear)"};
}

// A number, or {"from", "to", "time", "curve"}.
Sweep readSweep(const json& v, const std::string& path, double lo, double hi) {
    Sweep s;
    if (v.is_number()) {
        // A plain number is a sweep that stays put: both ends are equal, and the time keeps its
        // default of 0.
        s.from = s.to = readNumber(v, path, lo, hi);
        return s;
    }
    // Checked ahead of ObjectReader, whose own message would not say that a number is accepted
    // too.
    if (!v.is_object()) throw DataError{path, "expected a number or {\"from\", \"to\"}, got " + typeName(v)};
    ObjectReader o(v, path, {"from", "to", "time", "curve"});
    s.from = readNumber(o.require("from"), o.pathOf("from"), lo, hi);
    s.to = readNumber(o.require("to"), o.pathOf("to"), lo, hi);
    // An explicit time starts at 0.001, so the special value 0 (the event's nominal length) can be
    // had just by leaving the key out.
    if (const json* t = o.find("time")) s.time = readNumber(*t, o.pathOf("time"), 0.001, 60.0);
    if (const json* c = o.find("curve")) s.curve = readCurve(*c, o.pathOf("curve"));
    return s;
}

Wave readWave(const json& v, const std::string& path) {
    const std::string name = readString(v, path);
    static const std::pair<const char*, Wave> kWaves[] = {
        {"sine", Wave::Sine}, {"square", Wave::Square}, {"triangle", Wave::Triangle},
        {"saw", Wave::Saw},   {"noise", Wave::Noise},   {"pluck", Wave::Pluck}};
    for (const auto& [n, w] : kWaves)
        if (name == n) return w;
    throw DataError{path, "unknown wave '" + name + "' (expected sine, square, triangle, saw, noise or pluck)"};
}

Envelope readEnvelope(const json& v, const std::string& path) {
    // Only an adsr envelope sustains; an unknown type is reported as such below.
    const bool decayType = v.is_object() && v.contains("type") && v["type"] == "decay";
    // The key list depends on the type, so a "sustain" in a decay envelope is refused as an
    // unknown key.
    ObjectReader o(v, path, decayType ? std::initializer_list<std::string_view>{"type", "attack", "decay", "release"}
                                      : std::initializer_list<std::string_view>{"type", "attack", "decay", "sustain", "release"});
    const std::string type = readString(o.require("type"), o.pathOf("type"));
    Envelope e;
    if (type == "adsr") {
        e.kind = EnvelopeKind::Adsr;
        // Replaces the struct's default of 0.1. Without a "decay" key the level goes to sustain as
        // soon as the attack ends: with sustain 0.5 it steps from 1 to 0.5 there.
        e.decay = 0.0;
    } else if (type == "decay") {
        e.kind = EnvelopeKind::Decay;
        e.decay = 0.3;
    } else {
        throw DataError{o.pathOf("type"), "unknown envelope '" + type + "' (expected adsr or decay)"};
    }
    if (const json* a = o.find("attack")) e.attack = readNumber(*a, o.pathOf("attack"), 0.001, 10.0);
    if (e.kind == EnvelopeKind::Adsr) {
        if (const json* d = o.find("decay")) e.decay = readNumber(*d, o.pathOf("decay"), 0.0, 60.0);
        if (const json* s = o.find("sustain")) e.sustain = readNumber(*s, o.pathOf("sustain"), 0.0, 1.0);
    } else {
        // Unlike the adsr case, 0 is not allowed: heldLevel divides by this decay when it computes
        // the exponential fall.
        if (const json* d = o.find("decay")) e.decay = readNumber(*d, o.pathOf("decay"), 0.005, 60.0);
    }
    // The lower limit also keeps the release above zero, which envelopeLevel needs as a divisor
    // once the gate has closed.
    if (const json* r = o.find("release")) e.release = readNumber(*r, o.pathOf("release"), 0.005, 10.0);
    return e;
}

Filter readFilter(const json& v, const std::string& path) {
    ObjectReader o(v, path, {"type", "cutoff"});
    Filter f;
    const std::string type = readString(o.require("type"), o.pathOf("type"));
    if (type == "lowpass") f.kind = FilterKind::LowPass;
    else if (type == "highpass") f.kind = FilterKind::HighPass;
    else throw DataError{o.pathOf("type"), "unknown filter '" + type + "' (expected lowpass or highpass)"};
    // The limits apply to both ends of a sweep, and the upper one stays below half the sample rate
    // (22050).
    f.cutoff = readSweep(o.require("cutoff"), o.pathOf("cutoff"), 10.0, 20000.0);
    return f;
}

// Accepts one filter object or a list, and an empty list means no filters. The error path follows
// the form used: /layers/0/filter/type for an object, /layers/0/filter/1/type for the second entry
// of a list.
std::vector<Filter> readFilters(const json& v, const std::string& path) {
    std::vector<Filter> out;
    if (v.is_array()) {
        for (std::size_t i = 0; i < v.size(); ++i) out.push_back(readFilter(v[i], childPath(path, i)));
    } else {
        out.push_back(readFilter(v, path));
    }
    return out;
}

Repeat readRepeat(const json& v, const std::string& path, bool hasNotes) {
    ObjectReader o(v, path,
                   {"count", "interval", "interval_step", "jitter", "pitch_step", "pitch_jitter", "volume_step"});
    Repeat r;
    r.count = readInteger(o.require("count"), o.pathOf("count"), 1, 1000);
    // With notes, a missing interval stays 0, which stands for the length of the sequence. Without
    // notes there is no such length to fall back on, so the key is required.
    if (hasNotes) {
        if (const json* i = o.find("interval")) r.interval = readNumber(*i, o.pathOf("interval"), 0.001, 60.0);
    } else {
        r.interval = readNumber(o.require("interval"), o.pathOf("interval"), 0.001, 60.0);
    }
    // The factor is always positive, so it cannot turn an interval negative or bring it to a
    // standstill.
    if (const json* x = o.find("interval_step")) r.intervalStep = readNumber(*x, o.pathOf("interval_step"), 0.1, 10.0);
    if (const json* x = o.find("jitter")) r.jitter = readNumber(*x, o.pathOf("jitter"), 0.0, 1.0);
    if (const json* x = o.find("pitch_step")) r.pitchStep = readNumber(*x, o.pathOf("pitch_step"), -24.0, 24.0);
    if (const json* x = o.find("pitch_jitter")) r.pitchJitter = readNumber(*x, o.pathOf("pitch_jitter"), 0.0, 12.0);
    if (const json* x = o.find("volume_step")) r.volumeStep = readNumber(*x, o.pathOf("volume_step"), 0.0, 1.5);
    return r;
}

// A number is taken as hertz and a string as a note name, so "440" in quotes is refused as an
// unknown name.
double readPitch(const json& v, const std::string& path) {
    if (v.is_number()) return readNumber(v, path, 20.0, 20000.0);
    const std::string name = readString(v, path);
    const auto hz = pitchFromName(name);
    if (!hz) throw DataError{path, "unknown pitch '" + name + "' (expected a name like C4, F#5, Bb3, a number of Hz, or rest)"};
    return *hz;
}

// A pitch, "rest", or a list of pitches sounding together.
std::vector<double> readPitches(const json& v, const std::string& path) {
    // An empty result is how a Note marks a rest, so an empty list is refused below: silence has
    // to be spelled out. Inside a chord "rest" reaches readPitch and is refused as well.
    if (v.is_string() && v.get<std::string>() == "rest") return {};
    if (!v.is_array()) return {readPitch(v, path)};
    if (v.empty()) throw DataError{path, "a chord needs at least one pitch"};
    std::vector<double> out;
    for (std::size_t i = 0; i < v.size(); ++i) out.push_back(readPitch(v[i], childPath(path, i)));
    return out;
}

// {"pitch", "beats", "volume"} or the short form [pitch, beats] / [pitch, beats, volume].
Note readNote(const json& v, const std::string& path) {
    Note n;
    if (v.is_array()) {
        // Positions give the meaning: ["C4", 2, 0.5] is C4 for two beats at half volume. Without
        // the third entry the volume stays 1.
        if (v.size() < 2 || v.size() > 3)
            throw DataError{path, "a short note is [pitch, beats] or [pitch, beats, volume]"};
        n.pitchesHz = readPitches(v[0], childPath(path, 0));
        n.beats = readNumber(v[1], childPath(path, 1), 0.0625, 64.0);
        if (v.size() == 3) n.volume = readNumber(v[2], childPath(path, 2), 0.0, 1.0);
        return n;
    }
    ObjectReader o(v, path, {"pitch", "beats", "volume"});
    n.pitchesHz = readPitches(o.require("pitch"), o.pathOf("pitch"));
    n.beats = readNumber(o.require("beats"), o.pathOf("beats"), 0.0625, 64.0);
    if (const json* x = o.find("volume")) n.volume = readNumber(*x, o.pathOf("volume"), 0.0, 1.0);
    return n;
}

// The caller sets the depth limit because the unit differs: up to 12 semitones for vibrato, up to
// 1.0 of the level for tremolo.
Lfo readLfo(const json& v, const std::string& path, double maxDepth) {
    ObjectReader o(v, path, {"rate", "depth", "delay"});
    Lfo l;
    l.rate = readNumber(o.require("rate"), o.pathOf("rate"), 0.1, 40.0);
    l.depth = readNumber(o.require("depth"), o.pathOf("depth"), 0.0, maxDepth);
    if (const json* x = o.find("delay")) l.delay = readNumber(*x, o.pathOf("delay"), 0.0, 10.0);
    return l;
}

void forbid(const ObjectReader& o, std::string_view key, const std::string& reason) {
    if (o.has(key)) throw DataError{o.pathOf(key), reason};
}

// Needs the recipe's duration and loop flag to be filled in already; its list of layers may still
// be incomplete. Besides ranges, this checks which keys may stand together.
Layer readLayer(const json& v, const std::string& path, const Recipe& recipe, double recipeTempo) {
    ObjectReader o(v, path,
                   {"wave", "frequency", "harmonics", "notes", "tempo", "envelope", "volume", "start", "length",
                    "filter", "repeat", "vibrato", "tremolo", "continuous"});
    Layer l;
    l.tempo = recipeTempo;
    l.wave = readWave(o.require("wave"), o.pathOf("wave"));

    const bool hasNotes = o.has("notes");
    if (const json* n = o.find("notes")) {
        if (!n->is_array()) throw DataError{o.pathOf("notes"), "expected a list of notes, got " + typeName(*n)};
        if (n->empty()) throw DataError{o.pathOf("notes"), "needs at least one note"};
        for (std::size_t i = 0; i < n->size(); ++i)
            l.notes.push_back(readNote((*n)[i], childPath(o.pathOf("notes"), i)));
    }

    // For noise the frequency is the rate of new random values, so it may go up to half the sample
    // rate, 22050, instead of 20000.
    const double maxHz = l.wave == Wave::Noise ? kSampleRate / 2.0 : 20000.0;
    if (const json* f = o.find("frequency")) {
        if (hasNotes) throw DataError{o.pathOf("frequency"), "not used with notes (the notes give the pitch)"};
        l.frequency = readSweep(*f, o.pathOf("frequency"), 20.0, maxHz);
    } else if (!hasNotes && l.wave != Wave::Noise) {
        throw DataError{o.pathOf("frequency"), "missing (needed unless the layer has notes or is noise)"};
    }

    if (const json* h = o.find("harmonics")) {
        // Refused for other waves, since the oscillator reads the harmonics in its sine case alone
        // and the setting would have no effect.
        if (l.wave != Wave::Sine) throw DataError{o.pathOf("harmonics"), "only a sine layer has harmonics"};
        if (!h->is_array() || h->empty() || h->size() > 32)
            throw DataError{o.pathOf("harmonics"), "expected a list of 1 to 32 amplitudes"};
        for (std::size_t i = 0; i < h->size(); ++i)
            l.harmonics.push_back(readNumber((*h)[i], childPath(o.pathOf("harmonics"), i), 0.0, 1.0));
    }

    if (const json* x = o.find("continuous")) l.continuous = readBool(*x, o.pathOf("continuous"));
    // An explicit false is fine in a recipe that is not a loop; true is not. The forbidden keys
    // are rejected by presence, whatever their values.
    if (l.continuous) {
        if (!recipe.loop) throw DataError{o.pathOf("continuous"), "only a loop has continuous layers"};
        const std::string why = "not used by a continuous layer (it sounds throughout the loop)";
        for (const char* key : {"envelope", "start", "length", "repeat", "notes"}) forbid(o, key, why);
    }

    if (const json* e = o.find("envelope")) l.envelope = readEnvelope(*e, o.pathOf("envelope"));
    if (const json* x = o.find("volume")) l.volume = readNumber(*x, o.pathOf("volume"), 0.0, 1.0);
    if (const json* x = o.find("start")) {
        // The range check lets a start equal to the duration through, so the next test is needed:
        // with duration 2, a start of 3 fails here and a start of 2 fails there.
        l.start = readNumber(*x, o.pathOf("start"), 0.0, recipe.duration);
        if (l.start >= recipe.duration)
            throw DataError{o.pathOf("start"), "starts at or after the end of the sound (duration " +
                                                    formatNumber(recipe.duration) + ")"};
    }
    if (const json* x = o.find("length")) {
        if (hasNotes) throw DataError{o.pathOf("length"), "not used with notes (each note lasts its beats)"};
        l.length = readNumber(*x, o.pathOf("length"), 0.001, 60.0);
    }
    if (const json* f = o.find("filter")) l.filters = readFilters(*f, o.pathOf("filter"));
    // Whether the layer has notes decides if the repeat may leave out its interval.
    if (const json* r = o.find("repeat")) l.repeat = readRepeat(*r, o.pathOf("repeat"), hasNotes);
    // A layer's own tempo overrides the recipe's and is refused without notes. The recipe-wide
    // tempo is accepted even if no layer has notes.
    if (const json* t = o.find("tempo")) {
        if (!hasNotes) throw DataError{o.pathOf("tempo"), "only used with notes"};
        l.tempo = readNumber(*t, o.pathOf("tempo"), 20.0, 400.0);
    }
    if (const json* x = o.find("vibrato")) l.vibrato = readLfo(*x, o.pathOf("vibrato"), 12.0);
    if (const json* x = o.find("tremolo")) l.tremolo = readLfo(*x, o.pathOf("tremolo"), 1.0);
    return l;
}

Recipe readRecipe(const json& doc) {
    ObjectReader o(doc, "", {"description", "duration", "loop", "tempo", "seed", "peak_db", "layers"});
    Recipe r;
    // Checked to be a string, then dropped: the Recipe has no place for it.
    if (const json* d = o.find("description")) readString(*d, o.pathOf("description"));
    r.duration = readNumber(o.require("duration"), o.pathOf("duration"), 0.02, 60.0);
    if (const json* x = o.find("loop")) r.loop = readBool(*x, o.pathOf("loop"));
    if (const json* x = o.find("seed")) {
        // A negative number or one written with a fraction, such as 1.0, is refused. The seed is
        // read straight as 64 bits, because a detour through double would round large values.
        if (!x->is_number_unsigned()) throw DataError{o.pathOf("seed"), "expected a whole number 0 or more, got " + x->dump()};
        r.seed = x->get<std::uint64_t>();
    }
    // The default of -3 is also the loudest value allowed, an amplitude of about 0.708.
    if (const json* x = o.find("peak_db")) r.peakDb = readNumber(*x, o.pathOf("peak_db"), -40.0, -3.0);
    double tempo = 120.0;
    if (const json* x = o.find("tempo")) tempo = readNumber(*x, o.pathOf("tempo"), 20.0, 400.0);
    const json& layers = o.require("layers");
    if (!layers.is_array()) throw DataError{o.pathOf("layers"), "expected a list of layers, got " + typeName(layers)};
    if (layers.empty()) throw DataError{o.pathOf("layers"), "needs at least one layer"};
    // The half-filled recipe is passed along while its list grows, so duration and loop must be
    // set before this loop.
    for (std::size_t i = 0; i < layers.size(); ++i)
        r.layers.push_back(readLayer(layers[i], childPath(o.pathOf("layers"), i), r, tempo));
    return r;
}

} // namespace

// Fills either the recipe or the error. The label is used just for messages, so the text need not
// come from a file.
RecipeLoad parseRecipe(std::string_view text, const std::string& fileLabel) {
    RecipeLoad out;
    std::string why;
    std::optional<json> parsed = stage::parseJsonText(text, why);
    if (!parsed) {
        out.error = fileLabel + ": " + why;
        return out;
    }
    const json& doc = *parsed;
    try {
        out.recipe = readRecipe(doc);
    } catch (const DataError& e) {
        // Gives, for example, "bell.json: /layers/0/wave: missing". A fault in the document itself
        // has no path, and that part is left out.
        out.error = fileLabel + ": " + (e.path.empty() ? "" : e.path + ": ") + e.message;
    }
    return out;
}

// Opened in binary so that the parser gets the bytes as stored, without line-end conversion. The
// path doubles as the label in error messages.
RecipeLoad loadRecipe(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return RecipeLoad{std::nullopt, path.string() + ": cannot open the file"};
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return RecipeLoad{std::nullopt, path.string() + ": cannot read the file"};
    return parseRecipe(text.str(), path.string());
}

} // namespace soundgen

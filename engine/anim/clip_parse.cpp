/*
 * Turns animation JSON into an AnimationClip, or into one error string that says where the fault
 * lies. loadAnimationClip reads the file and parses its text, and parseAnimationClip checks the
 * top level and hands curves and events to the readers above it. The readers share one Parse by
 * reference and return false at the first fault, which callers pass straight up, so a half-filled
 * clip is never returned. The clip's length has to be read before its curves and events, because
 * their times are checked against it.
 */
#include <fstream>
#include <sstream>

#include "engine/anim/animation_clip.h"
#include "engine/content/codecs.h"
#include "engine/content/json_text.h"

namespace stage {

namespace {

using json = nlohmann::json;

// Collects the first fault with its JSON path.
struct Parse {
    std::string file;
    std::string error;
    // Returns false so that a reader can report and leave in one statement. With file "walk.json"
    // and path "/length" the text is "walk.json: /length: message"; an empty path, meaning the
    // whole document, leaves its part out.
    bool fail(const std::string& path, const std::string& message) {
        if (error.empty()) error = file + ": " + (path.empty() ? "" : path + ": ") + message;
        return false;
    }
};

// Needs an object, because key() throws on the iterators of other JSON values; callers check
// is_object first.
bool checkKeys(Parse& p, const json& j, const std::string& path, std::initializer_list<const char*> allowed) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* a : allowed) known = known || it.key() == a;
        if (!known) return p.fail(path + "/" + it.key(), "unknown key");
    }
    return true;
}

// The range test runs in double, before the time is narrowed to float. `out` is written only on
// success.
bool readTime(Parse& p, const json& j, const std::string& path, float length, float& out) {
    if (!j.is_number()) return p.fail(path, "expected a time in seconds, got " + jsonKind(j));
    double t = j.get<double>();
    if (t < 0 || t > length) return p.fail(path, "time " + j.dump() + " is outside the clip (0 to " + json(length).dump() + ")");
    out = static_cast<float>(t);
    return true;
}

// How a curve's values look: a fixed count of numbers, or stepped values.
struct Shape {
    // shapeOfProperty also uses -2, for a name it does not know; readCurve rejects that before it
    // reads a key.
    int width = -1;   // -1: taken from the first key; 0: stepped
    const char* what = "";
};

Shape shapeOfProperty(const std::string& property) {
    if (property == "position" || property == "scale") return {2, "[x, y]"};
    if (property == "rotation") return {1, "an angle in degrees"};
    // Four wide even for a key with three numbers, since readValue fills in the alpha.
    if (property == "color") return {4, "a colour [r, g, b] or [r, g, b, a]"};
    if (property == "active") return {0, "a boolean"};
    if (property == "sprite") return {0, "a sprite path or null"};
    return {-2, ""};
}

// Reads one key value into the curve; decides the shape of a field curve from its first key.
bool readValue(Parse& p, const json& v, const std::string& path, const std::string& property, Shape& shape,
               AnimationCurve& c) {
    // `shape` belongs to the caller, so what the first key decides here binds the later keys of
    // the curve: after a first key [1, 2], a key [1, 2, 3] is refused.
    if (shape.width == -1) {
        if (v.is_number()) shape = {1, "a number"};
        else if (v.is_array() && v.size() >= 2 && v.size() <= 4) shape = {int(v.size()), "an array of numbers"};
        else if (v.is_boolean() || v.is_string() || v.is_null()) shape = {0, "a boolean, string or null"};
        else return p.fail(path, "expected a number, an array of 2 to 4 numbers, a boolean or a string, got " + jsonKind(v));
    }
    // Stepped values are kept as JSON in `steps` and leave `numbers` empty.
    if (shape.width == 0) {
        // The last case is for component fields, where `property` is empty and the shape came from
        // the first key.
        bool ok = property == "active" ? v.is_boolean()
                : property == "sprite" ? (v.is_string() || v.is_null())
                                       : (v.is_boolean() || v.is_string() || v.is_null());
        // Later values must have the type of the first one, with null let through where the line
        // above allows it: "a", null, "b" passes, while true followed by "a" fails.
        if (!ok || (!c.steps.empty() && c.steps.front().type() != v.type() && !v.is_null() && !c.steps.front().is_null()))
            return p.fail(path, std::string("expected ") + shape.what + ", got " + v.dump());
        c.steps.push_back(v);
        return true;
    }
    // The final 1 is the default alpha: a colour [1, 0, 0] is stored as 1, 0, 0, 1. Narrower
    // shapes copy only their first numbers and never see it.
    float f[4] = {0, 0, 0, 1};
    int count = 0;
    // A bare number fits only a width of 1. A one-element array such as [90] is accepted for that
    // width too, by the branch below.
    if (v.is_number() && shape.width == 1) {
        if (auto e = loadReal(f[0], v); !e.empty()) return p.fail(path, e);
        count = 1;
    } else if (v.is_array()) {
        bool colour = property == "color";
        // No size that passes here is above 4, which keeps f[i] inside the array.
        bool sizeOk = colour ? (v.size() == 3 || v.size() == 4) : v.size() == static_cast<std::size_t>(shape.width);
        if (!sizeOk) return p.fail(path, std::string("expected ") + shape.what + ", got " + v.dump());
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) return p.fail(path, std::string("expected ") + shape.what + ", got " + v.dump());
            if (auto e = loadReal(f[i], v[i]); !e.empty()) return p.fail(path + "/" + std::to_string(i), e);
        }
        // The width, not v.size(), so that a colour with three numbers still adds four.
        count = shape.width;
    } else {
        return p.fail(path, std::string("expected ") + shape.what + ", got " + v.dump());
    }
    // Keys lie end to end, so key i starts at i * width: with width 2, the keys [1, 2] and [3, 4]
    // become 1, 2, 3, 4, and key 1 starts at index 2.
    c.numbers.insert(c.numbers.end(), f, f + count);
    return true;
}

// Fills `c` as it goes, so after a failure it may hold some of the keys; the caller drops the
// whole clip then.
bool readCurve(Parse& p, const json& j, const std::string& path, float length, AnimationCurve& c) {
    if (!j.is_object()) return p.fail(path, "expected a curve object, got " + jsonKind(j));
    if (!checkKeys(p, j, path, {"path", "property", "component", "field", "keys"})) return false;
    if (j.contains("path")) {
        if (!j["path"].is_string()) return p.fail(path + "/path", "expected a relative object path, got " + jsonKind(j["path"]));
        c.path = j["path"].get<std::string>();
    }
    std::string property;
    Shape shape;
    // A curve names its target in one of two ways, and mixing them is an error rather than one
    // quietly winning.
    if (j.contains("property")) {
        if (j.contains("component") || j.contains("field"))
            return p.fail(path, "a curve has either \"property\" or \"component\" and \"field\"");
        if (!j["property"].is_string()) return p.fail(path + "/property", "expected a property name, got " + jsonKind(j["property"]));
        property = j["property"].get<std::string>();
        shape = shapeOfProperty(property);
        if (shape.width == -2)
            return p.fail(path + "/property", "unknown property '" + property +
                                                  "' (position, rotation, scale, active, sprite or color)");
        c.property = property == "position" ? AnimProperty::Position
                   : property == "rotation" ? AnimProperty::Rotation
                   : property == "scale"    ? AnimProperty::Scale
                   : property == "active"   ? AnimProperty::Active
                                            : AnimProperty::Field;
        // "sprite" and "color" are shorthands: "color" gives the same target as component
        // "SpriteRenderer" with field "color". Their stricter value checks still apply, because
        // `property` keeps the name.
        if (c.property == AnimProperty::Field) {
            c.component = "SpriteRenderer";
            c.field = property;
        }
    } else {
        // contains() comes first because operator[] on a const object must not be given a key that
        // is absent.
        for (const char* k : {"component", "field"})
            if (!j.contains(k) || !j[k].is_string() || j[k].get<std::string>().empty())
                return p.fail(path + "/" + k, "expected a name (a curve needs \"property\", or \"component\" and \"field\")");
        c.property = AnimProperty::Field;
        c.component = j["component"].get<std::string>();
        c.field = j["field"].get<std::string>();
    }
    // At least one key is required, since a component field learns its width from the first.
    if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
        return p.fail(path + "/keys", "expected a non-empty array of keys");
    const json& keys = j["keys"];
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::string kp = path + "/keys/" + std::to_string(i);
        const json& k = keys[i];
        if (!k.is_object() || !k.contains("time") || !k.contains("value"))
            return p.fail(kp, "expected a key {\"time\": seconds, \"value\": ...}");
        if (!checkKeys(p, k, kp, {"time", "value"})) return false;
        float t = 0;
        if (!readTime(p, k["time"], kp + "/time", length, t)) return false;
        // Equal times are allowed: 0, 0.5, 0.5 passes, while 0.5 followed by 0.4 fails.
        if (!c.times.empty() && t < c.times.back()) return p.fail(kp + "/time", "keys must be in time order");
        // One time is added per key, and readValue adds one step or `width` numbers, so the lists
        // stay in step.
        c.times.push_back(t);
        if (!readValue(p, k["value"], kp + "/value", property, shape, c)) return false;
    }
    // Copied only after the loop, because a component field's width is -1 until its first key is
    // read.
    c.width = shape.width;
    return true;
}

bool readEvent(Parse& p, const json& j, const std::string& path, float length, AnimationEvent& e) {
    if (!j.is_object()) return p.fail(path, "expected an event object, got " + jsonKind(j));
    if (!checkKeys(p, j, path, {"time", "function", "argument"})) return false;
    if (!j.contains("time")) return p.fail(path, "an event needs a \"time\"");
    if (!readTime(p, j["time"], path + "/time", length, e.time)) return false;
    if (!j.contains("function") || !j["function"].is_string() || j["function"].get<std::string>().empty())
        return p.fail(path + "/function", "expected the name of an operation");
    e.function = j["function"].get<std::string>();
    if (j.contains("argument")) {
        const json& a = j["argument"];
        // An explicit null is refused as well; an event without an argument leaves the key out.
        if (!a.is_number() && !a.is_string() && !a.is_boolean())
            return p.fail(path + "/argument", "expected a number, string or boolean, got " + jsonKind(a));
        e.argument = a;
    }
    return true;
}

} // namespace

std::shared_ptr<AnimationClip> parseAnimationClip(const json& j, const std::string& file, std::string& error) {
    Parse p{file, {}};
    auto clip = std::make_shared<AnimationClip>();
    // The default when there is no "name" key: "anim/walk.json" gives "walk".
    clip->name = std::filesystem::path(file).stem().string();
    // The one way out of the function: `error` is written only on failure, so a fault must have
    // been recorded in `p` before done(false).
    auto done = [&](bool ok) -> std::shared_ptr<AnimationClip> {
        if (ok) return clip;
        error = p.error;
        return nullptr;
    };
    if (!j.is_object()) return done(p.fail("", "expected a clip object, got " + jsonKind(j)));
    if (!checkKeys(p, j, "", {"name", "length", "loop", "curves", "events"})) return done(false);
    if (j.contains("name")) {
        if (!j["name"].is_string() || j["name"].get<std::string>().empty()) return done(p.fail("/name", "expected a state name"));
        clip->name = j["name"].get<std::string>();
    }
    // A millisecond at least: a looping clip walks every pass of its events in each frame, and
    // a length that rounds to 0 in float would divide by zero.
    constexpr double kMinLength = 0.001, kMaxLength = 1e6;
    // The comparisons are negated rather than turned round, so that a NaN in a value built in code
    // is refused too.
    if (!j.contains("length") || !j["length"].is_number() || !(j["length"].get<double>() >= kMinLength) ||
        !(j["length"].get<double>() <= kMaxLength))
        return done(p.fail("/length", "expected the clip's length in seconds, from 0.001 to 1000000"));
    clip->length = static_cast<float>(j["length"].get<double>());
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) return done(p.fail("/loop", "expected a boolean, got " + jsonKind(j["loop"])));
        clip->loop = j["loop"].get<bool>();
    }
    if (j.contains("curves")) {
        if (!j["curves"].is_array()) return done(p.fail("/curves", "expected an array of curves"));
        // Sized once up front, so that each reader fills its element in place.
        clip->curves.resize(j["curves"].size());
        for (std::size_t i = 0; i < clip->curves.size(); ++i)
            if (!readCurve(p, j["curves"][i], "/curves/" + std::to_string(i), clip->length, clip->curves[i])) return done(false);
    }
    if (j.contains("events")) {
        if (!j["events"].is_array()) return done(p.fail("/events", "expected an array of events"));
        clip->events.resize(j["events"].size());
        for (std::size_t i = 0; i < clip->events.size(); ++i)
            if (!readEvent(p, j["events"][i], "/events/" + std::to_string(i), clip->length, clip->events[i])) return done(false);
        // Unlike keys, events may be listed in any order. The sort is stable, so events at the
        // same time keep their order in the file.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    return done(true);
}

// Opens `file` but names `relative` in messages, and passes it on as the source of the default
// clip name.
std::shared_ptr<AnimationClip> loadAnimationClip(const std::filesystem::path& file, std::string_view relative,
                                                 std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = std::string(relative) + ": cannot open the file";
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string why;
    std::optional<json> j = parseJsonText(ss.str(), why);
    if (!j) {
        error = std::string(relative) + ": " + why;
        return nullptr;
    }
    return parseAnimationClip(*j, std::string(relative), error);
}

} // namespace stage

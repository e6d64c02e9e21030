/*
 * Holds the parts of the field codecs that need no template: parsing of numbers, colours and
 * references, and the wording of their errors. The loading functions return an empty string on
 * success and a message otherwise. Arrays of numbers go through loadFloats and then loadReal; the
 * index of a bad element may be put in front of the message, and splitSubPath can later move it
 * into the path.
 */
#include "engine/content/codecs.h"

#include <cmath>
#include <cstdio>

namespace stage {

std::string jsonKind(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "a boolean";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::object: return "an object";
        default: return "a number";
    }
}

std::string objectPath(const SceneObject* o) { return o ? o->transform().path() : std::string(); }

// With path "/pos" and message "/2: expected ..." the results are "/pos/2" and "expected ...". It
// loops because nested arrays stack their prefixes: "/1: /2: ..." adds "/1/2".
void splitSubPath(std::string& path, std::string& message) {
    while (!message.empty() && message[0] == '/') {
        auto colon = message.find(": ");
        if (colon == std::string::npos) break;
        path += message.substr(0, colon);
        message = message.substr(colon + 2);
    }
}

std::string loadReal(float& out, const nlohmann::json& j) {
    if (!j.is_number()) return "expected a number, got " + jsonKind(j);
    const float v = static_cast<float>(j.get<double>());
    // The test comes after the narrowing, so 1e39, which is finite as a double, is still caught.
    // On a refusal out keeps its old value.
    if (!std::isfinite(v)) return "expected a number from -3.4e38 to 3.4e38, got " + j.dump();
    out = v;
    return "";
}

std::string loadReal(double& out, const nlohmann::json& j) {
    if (!j.is_number()) return "expected a number, got " + jsonKind(j);
    const double v = j.get<double>();
    if (!std::isfinite(v)) return "expected a finite number, got " + j.dump();
    out = v;
    return "";
}

std::string loadFloats(float* out, int minCount, int maxCount, const nlohmann::json& j, const char* what) {
    // A long array is not dumped whole into the message.
    auto shown = [&j] { return j.is_array() && j.size() > 8 ? "an array of " + std::to_string(j.size()) : j.dump(); };
    if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > maxCount)
        return std::string("expected ") + what + ", got " + shown();
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return std::string("expected ") + what + ", got " + shown();
        // A number out of range is reported at its index, while a value that is no number is
        // reported with the array as a whole.
        if (auto e = loadReal(out[i], j[i]); !e.empty()) return "/" + std::to_string(i) + ": " + e;
    }
    return "";
}

static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Codec<Color>::load(Color& c, const nlohmann::json& j, LoadContext&) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + j.dump();
        float v[4] = {0, 0, 0, 1};
        // The alpha pair is read only from nine characters. For "#ff8000" the loop ends after i =
        // 2, giving 1, 128/255, 0 and the preset alpha of 1.
        for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            int hi = hexDigit(s[1 + i * 2]), lo = hexDigit(s[2 + i * 2]);
            if (hi < 0 || lo < 0) return "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + j.dump();
            v[i] = (hi * 16 + lo) / 255.f;
        }
        c = {v[0], v[1], v[2], v[3]};
        return "";
    }
    // loadFloats leaves entries the array does not supply alone, so [r, g, b] gets an alpha of 1.
    float f[4] = {1, 1, 1, 1};
    auto e = loadFloats(f, 3, 4, j, "a colour [r, g, b] or [r, g, b, a]");
    if (e.empty()) c = {f[0], f[1], f[2], f[3]};
    return e;
}

std::string parseRefId(const nlohmann::json& j, std::string& id) {
    id.clear();
    if (j.is_null()) return "";
    // The size test refuses extra keys beside "ref". For null the id stays empty, which the
    // reference codecs read as no target.
    if (j.is_object() && j.size() == 1 && j.contains("ref") && j["ref"].is_string()) {
        id = j["ref"].get<std::string>();
        return "";
    }
    return "expected a reference {\"ref\": \"<id>\"} or null, got " + j.dump();
}

} // namespace stage

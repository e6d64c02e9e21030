#include "engine/content/codecs.h"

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

std::string loadFloats(float* out, int minCount, int maxCount, const nlohmann::json& j, const char* what) {
    if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > maxCount)
        return std::string("expected ") + what + ", got " + j.dump();
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return std::string("expected ") + what + ", got " + j.dump();
        out[i] = static_cast<float>(j[i].get<double>());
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
        for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            int hi = hexDigit(s[1 + i * 2]), lo = hexDigit(s[2 + i * 2]);
            if (hi < 0 || lo < 0) return "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + j.dump();
            v[i] = (hi * 16 + lo) / 255.f;
        }
        c = {v[0], v[1], v[2], v[3]};
        return "";
    }
    float f[4] = {1, 1, 1, 1};
    auto e = loadFloats(f, 3, 4, j, "a colour [r, g, b] or [r, g, b, a]");
    if (e.empty()) c = {f[0], f[1], f[2], f[3]};
    return e;
}

std::string parseRefId(const nlohmann::json& j, std::string& id) {
    id.clear();
    if (j.is_null()) return "";
    if (j.is_object() && j.size() == 1 && j.contains("ref") && j["ref"].is_string()) {
        id = j["ref"].get<std::string>();
        return "";
    }
    return "expected a reference {\"ref\": \"<id>\"} or null, got " + j.dump();
}

} // namespace stage

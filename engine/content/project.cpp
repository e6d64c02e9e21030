/*
 * Reads the project settings from a JSON file and answers lookups on them by name, index or
 * number. Loading starts from a Project with its default member values and overwrites just the
 * settings that the file contains; the first fault ends it, and the caller then gets an error and
 * no Project. The lookups scan their lists from the front, and a name's position in its list is
 * its index, which scene loading stores as an object's layer. Reordering a list in the file
 * therefore changes the indices.
 */
#include "engine/content/project.h"

#include <algorithm>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/content/codecs.h"
#include "engine/content/scene_loader.h"
#include "engine/scene/scene_manager.h"

namespace stage {

// With the default list "Ignore Raycast" gives 1. A name listed twice gives its first index.
int Project::physicsLayer(std::string_view name) const {
    for (std::size_t i = 0; i < physicsLayers.size(); ++i)
        if (physicsLayers[i] == name) return static_cast<int>(i);
    return -1;
}

int Project::sortingLayerIndex(std::string_view name) const {
    for (std::size_t i = 0; i < sortingLayers.size(); ++i)
        if (sortingLayers[i] == name) return static_cast<int>(i);
    return -1;
}

bool Project::hasTag(std::string_view tag) const {
    for (auto& t : tags)
        if (t == tag) return true;
    return false;
}

// The pointer leads into `scenes`, so it is good only while that vector is neither changed nor
// destroyed. When two entries share a number, the first one wins.
const std::string* Project::sceneName(int number) const {
    for (auto& s : scenes)
        if (s.number == number) return &s.name;
    return nullptr;
}

// An optional rather than -1, because load accepts negative scene numbers.
std::optional<int> Project::sceneNumber(std::string_view name) const {
    for (auto& s : scenes)
        if (s.name == name) return s.number;
    return std::nullopt;
}

const std::string& Project::physicsLayerName(int index) const {
    // The function returns a reference, so the answer for an index out of range needs a string
    // that outlives the call.
    static const std::string none;
    return index >= 0 && index < static_cast<int>(physicsLayers.size()) ? physicsLayers[index] : none;
}

namespace {

// A missing key is no fault and keeps the default list. On a fault `out` may be left partly
// filled, which is harmless only because load then drops the whole Project.
bool readStrings(const nlohmann::json& j, const char* key, std::vector<std::string>& out, ContentError& err) {
    if (!j.contains(key)) return true;
    const auto& a = j[key];
    if (!a.is_array()) { err.path = std::string("/") + key; err.message = "expected an array of names"; return false; }
    // The file's list replaces the defaults and does not add to them: with "tags": ["Enemy"],
    // hasTag("Untagged") is false, and an empty array leaves no tags.
    out.clear();
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a[i].is_string()) {
            err.path = std::string("/") + key + "/" + std::to_string(i);
            err.message = "expected a name, got " + jsonKind(a[i]);
            return false;
        }
        out.push_back(a[i].get<std::string>());
    }
    return true;
}

// A size in pixels: both sides from 1 to 16384 (a screen, a layout's reference).
bool readSize(const nlohmann::json& j, const char* key, Vec2& out, ContentError& err) {
    if (!j.contains(key)) return true;
    float f[2];
    // Set before the value is read, so it stays set on success too. A later fault must therefore
    // write its own path.
    err.path = std::string("/") + key;
    auto e = loadFloats(f, 2, 2, j[key], "[width, height]");
    // Tested as "not inside the range", so that a NaN, which fails every comparison, would be
    // refused as well.
    if (e.empty() && !(f[0] >= 1 && f[0] <= 16384 && f[1] >= 1 && f[1] <= 16384))
        e = "expected [width, height] from 1 to 16384 pixels, got " + j[key].dump();
    if (!e.empty()) { err.message = e; splitSubPath(err.path, err.message); return false; }
    out = {f[0], f[1]};
    return true;
}

} // namespace

std::optional<Project> Project::load(const std::string& file, std::optional<ContentError>& error) {
    ContentError err{file, "", ""};
    // readJsonFile names the line and column of a syntax fault.
    std::optional<nlohmann::json> parsed = readJsonFile(file, error);
    if (!parsed) return std::nullopt;
    const nlohmann::json& j = *parsed;
    if (!j.is_object()) { err.message = "not a JSON object"; error = err; return std::nullopt; }
    static const char* const kKeys[] = {"comment", "scenes", "firstScene", "sortingLayers", "physicsLayers",
                                        "ignoreRaycastLayer", "tags", "referenceResolution", "windowSize",
                                        "pixelsPerUnit", "clearColor"};
    // Runs before any setting is read, so a misspelled key is an error and not a default kept in
    // silence.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::find(std::begin(kKeys), std::end(kKeys), it.key()) != std::end(kKeys)) continue;
        err.path = "/" + it.key();
        err.message = "unknown key '" + it.key() + "'";
        error = err;
        return std::nullopt;
    }
    Project p;
    if (j.contains("scenes")) {
        const auto& a = j["scenes"];
        if (!a.is_array()) { err.path = "/scenes"; err.message = "expected an array"; error = err; return std::nullopt; }
        for (std::size_t i = 0; i < a.size(); ++i) {
            const auto& s = a[i];
            // The order matters: operator[] on a const JSON object requires the key to exist, so
            // each contains() comes before the access. integerFits keeps a number too large for an
            // int from reaching get<int>() below.
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("number") ||
                !s["number"].is_number_integer() || !integerFits<int>(s["number"])) {
                err.path = "/scenes/" + std::to_string(i);
                err.message = "expected {\"number\": <int>, \"name\": <text>}";
                error = err;
                return std::nullopt;
            }
            p.scenes.push_back({s["number"].get<int>(), s["name"].get<std::string>()});
        }
    }
    if (j.contains("firstScene")) {
        if (!j["firstScene"].is_string()) { err.path = "/firstScene"; err.message = "expected a scene name"; error = err; return std::nullopt; }
        p.firstScene = j["firstScene"].get<std::string>();
    }
    // The chain stops at the first reader that fails, so `err` describes that one fault.
    if (!readStrings(j, "sortingLayers", p.sortingLayers, err) || !readStrings(j, "physicsLayers", p.physicsLayers, err) ||
        !readStrings(j, "tags", p.tags, err) || !readSize(j, "referenceResolution", p.referenceResolution, err) ||
        !readSize(j, "windowSize", p.windowSize, err)) {
        error = err;
        return std::nullopt;
    }
    if (j.contains("ignoreRaycastLayer")) {
        if (!j["ignoreRaycastLayer"].is_string()) {
            err.path = "/ignoreRaycastLayer"; err.message = "expected a physics layer name"; error = err; return std::nullopt;
        }
        p.ignoreRaycastLayer = j["ignoreRaycastLayer"].get<std::string>();
    }
    if (j.contains("pixelsPerUnit")) {
        // Art drawn at a millionth of a pixel per unit, or a million, would not fit a float.
        const auto& ppu = j["pixelsPerUnit"];
        // Compared as a double, before the value is narrowed to float: 1e300 is refused here and
        // never reaches the conversion.
        if (!ppu.is_number() || !(ppu.get<double>() >= 0.001 && ppu.get<double>() <= 1e6)) {
            err.path = "/pixelsPerUnit"; err.message = "expected a number from 0.001 to 1000000"; error = err; return std::nullopt;
        }
        p.pixelsPerUnit = j["pixelsPerUnit"].get<float>();
    }
    if (j.contains("clearColor")) {
        LoadContext ctx;
        auto e = Codec<Color>::load(p.clearColor, j["clearColor"], ctx);
        if (!e.empty()) {
            err.path = "/clearColor";
            err.message = e;
            splitSubPath(err.path, err.message);
            error = err;
            return std::nullopt;
        }
    }
    return p;
}

} // namespace stage

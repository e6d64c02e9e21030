/*
 * Builds a Sprite from an image file: the extension picks the format and the size reader, then the
 * sidecar overrides the defaults. The natural size has to be set before the sidecar is applied,
 * because the borders are checked against it. A failure at either step becomes an error text and a
 * null result, so the caller never receives a half-configured sprite.
 */
#include "engine/render/sprite.h"

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/content/codecs.h"
#include "engine/content/json_text.h"
#include "engine/render/image_size.h"
#include "engine/render/raster_file.h"

namespace stage {

namespace fs = std::filesystem;

namespace {

bool readAll(const fs::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Applies "<file>.sprite.json" when it exists; returns an error text or "".
std::string applySidecar(Sprite& s, const fs::path& image) {
    fs::path side = image;
    side += ".sprite.json";
    std::error_code ec;
    // With the error_code overload a failed lookup does not throw; it counts as having no sidecar
    // and the defaults stay.
    if (!fs::is_regular_file(side, ec)) return "";
    const std::string where = side.string() + ": ";
    std::string text;
    if (!readAll(side, text)) return where + "cannot read the file";
    std::string why;
    std::optional<nlohmann::json> parsed = parseJsonText(text, why);
    if (!parsed) return where + why;
    const nlohmann::json& j = *parsed;
    if (!j.is_object()) return where + "not a JSON object";
    // Keys are checked before any value is applied, so a misspelt one fails the load instead of
    // being silently ignored.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "pivot" && it.key() != "border" && it.key() != "pixelsPerUnit")
            return where + "/" + it.key() + ": unknown key (expected pivot, border, pixelsPerUnit)";
    if (j.contains("pivot")) {
        float f[2];
        auto e = loadFloats(f, 2, 2, j["pivot"], "[x, y]");
        // An error that starts with '/' continues the JSON path and is joined directly; other text
        // is set off with ": ".
        if (!e.empty()) return where + "/pivot" + (e[0] == '/' ? "" : ": ") + e;
        s.pivot = {f[0], f[1]};
    }
    if (j.contains("pixelsPerUnit")) {
        const auto& p = j["pixelsPerUnit"];
        // The lower limit keeps the divisions by pixelsPerUnit in Sprite::size and borderUnits
        // away from zero.
        if (!p.is_number() || !(p.get<double>() >= 0.001 && p.get<double>() <= 1e6))
            return where + "/pixelsPerUnit: expected a positive number from 0.001 to 1000000";
        s.pixelsPerUnit = p.get<float>();
    }
    if (j.contains("border")) {
        float f[4];
        auto e = loadFloats(f, 4, 4, j["border"], "[left, bottom, right, top]");
        if (!e.empty()) return where + "/border" + (e[0] == '/' ? "" : ": ") + e;
        for (float v : f)
            if (v < 0) return where + "/border: borders cannot be negative";
        // Opposite borders may meet but not overlap: in an image 100 px wide, left 60 with right
        // 40 passes and 60 with 41 fails.
        if (f[0] + f[2] > s.pixelSize.x || f[1] + f[3] > s.pixelSize.y)
            return where + "/border: borders are wider than the image";
        s.border = {f[0], f[1], f[2], f[3]};
    }
    return "";
}

} // namespace

std::shared_ptr<Sprite> loadSprite(const fs::path& file, float defaultPixelsPerUnit, std::string& error) {
    auto s = std::make_shared<Sprite>();
    s->file = file;
    s->pixelsPerUnit = defaultPixelsPerUnit > 0 ? defaultPixelsPerUnit : 100;
    std::string ext = file.extension().string();
    // The cast matters because std::tolower is undefined for negative values, which a plain char
    // can hold for non-ASCII bytes.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string err;
    std::optional<Vec2> size;
    if (ext == ".svg") {
        s->format = ImageFormat::Svg;
        std::string text;
        if (!readAll(file, text)) err = "cannot read the file";
        else size = readSvgSize(text, err);
        // TextureCache passes this hash along when it opens a prebuilt raster of the sprite; a PNG
        // leaves it at 0.
        s->sourceHash = sourceHash(text);
    } else if (ext == ".png") {
        s->format = ImageFormat::Png;
        size = readPngSize(file, err);
    } else {
        err = "not a sprite image (expected .svg or .png)";
    }
    if (!size) {
        error = file.string() + ": " + err;
        return nullptr;
    }
    s->pixelSize = *size;
    if (auto e = applySidecar(*s, file); !e.empty()) {
        error = e;
        return nullptr;
    }
    return s;
}

} // namespace stage

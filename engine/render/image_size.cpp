/*
 * Finds an image's natural size from its header: a text scan of the opening svg tag, or the first
 * 24 bytes of a PNG. For SVG the tag is cut out, its attributes are looked up and turned into
 * pixels, and a side that is missing or relative is filled in from the viewBox. A zero size is
 * refused in both formats, with the reason in the error text.
 */
#include "engine/render/image_size.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace stage {

namespace {

// The value of attribute `name` inside the tag text, or nullopt.
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
    std::size_t pos = 0;
    // The name can also turn up inside a longer one: a search for width meets stroke-width,
    // rejects it because a dash comes before the match, and goes on behind it.
    while ((pos = tag.find(name, pos)) != std::string_view::npos) {
        // A whole attribute name: preceded by whitespace, followed by optional spaces and '='.
        bool startOk = pos > 0 && std::isspace(static_cast<unsigned char>(tag[pos - 1]));
        std::size_t p = pos + name.size();
        while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
        if (startOk && p < tag.size() && tag[p] == '=') {
            ++p;
            while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
            if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) {
                char q = tag[p];
                std::size_t end = tag.find(q, p + 1);
                // A value whose closing quote is missing ends the search, as if the attribute were
                // absent.
                if (end == std::string_view::npos) return std::nullopt;
                return tag.substr(p + 1, end - p - 1);
            }
        }
        pos += name.size();
    }
    return std::nullopt;
}

// A length in px; nullopt for percentages, missing or unparsable values.
std::optional<float> length(std::string_view v) {
    std::string s(v);
    char* end = nullptr;
    float f = std::strtof(s.c_str(), &end);
    // When no number could be read, strtof leaves end at the start of the text, as for "auto".
    if (end == s.c_str()) return std::nullopt;
    std::string unit(end);
    while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.back()))) unit.pop_back();
    if (unit.empty() || unit == "px") return f;
    // An inch is 72 points or 96 pixels, so 12pt becomes 16.
    if (unit == "pt") return f * 96.f / 72.f;
    if (unit == "pc") return f * 16.f;
    if (unit == "mm") return f * 96.f / 25.4f;
    if (unit == "cm") return f * 96.f / 2.54f;
    if (unit == "in") return f * 96.f;
    // Percentages and units not listed above, such as em, end here, which lets the caller fall
    // back to the viewBox.
    return std::nullopt;
}

std::optional<Vec2> viewBoxSize(std::string_view v) {
    std::string s(v);
    // The numbers may be separated by commas or spaces, but strtof skips only whitespace, so
    // commas become spaces first.
    for (char& c : s)
        if (c == ',') c = ' ';
    float f[4];
    const char* p = s.c_str();
    for (float& x : f) {
        char* end = nullptr;
        x = std::strtof(p, &end);
        if (end == p) return std::nullopt;
        p = end;
    }
    // The first two numbers are the origin and do not affect the size: "0 0 64 32" gives 64 by 32.
    return Vec2{f[2], f[3]};
}

} // namespace

std::optional<Vec2> readSvgSize(std::string_view text, std::string& error) {
    std::size_t start = std::string_view::npos;
    // The name must end right after "<svg", so a longer element name with the same start is passed
    // over and the search continues.
    for (std::size_t pos = text.find("<svg"); pos != std::string_view::npos; pos = text.find("<svg", pos + 4)) {
        char next = pos + 4 < text.size() ? text[pos + 4] : '\0';
        if (std::isspace(static_cast<unsigned char>(next)) || next == '>' || next == '/') { start = pos; break; }
    }
    if (start == std::string_view::npos) { error = "no <svg> element"; return std::nullopt; }
    std::size_t end = text.find('>', start);
    if (end == std::string_view::npos) { error = "the <svg> element is not closed"; return std::nullopt; }
    std::string_view tag = text.substr(start, end - start);

    std::optional<float> w, h;
    if (auto a = attribute(tag, "width")) w = length(*a);
    if (auto a = attribute(tag, "height")) h = length(*a);
    std::optional<Vec2> vb;
    if (auto a = attribute(tag, "viewBox")) vb = viewBoxSize(*a);
    // Missing or relative sizes fall back to the viewBox, keeping its aspect for one given side.
    if (vb && vb->x > 0 && vb->y > 0) {
        // With a viewBox of 64 by 32, no sides given yields 64 by 32, while a width of 100 alone
        // yields a height of 100 * 32 / 64 = 50.
        if (!w && !h) { w = vb->x; h = vb->y; }
        else if (!w) w = *h * vb->x / vb->y;
        else if (!h) h = *w * vb->y / vb->x;
    }
    if (!w || !h) { error = "the <svg> element has no width and height in px and no viewBox"; return std::nullopt; }
    if (*w <= 0 || *h <= 0) { error = "the <svg> element has a zero or negative size"; return std::nullopt; }
    return Vec2{*w, *h};
}

std::optional<Vec2> readPngSize(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24];
    if (!in || !in.read(reinterpret_cast<char*>(h), sizeof h)) { error = "not a PNG file (too short)"; return std::nullopt; }
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i)
        if (h[i] != sig[i]) { error = "not a PNG file (bad signature)"; return std::nullopt; }
    if (h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R') { error = "PNG file without an IHDR header"; return std::nullopt; }
    // PNG stores numbers with the high byte first. Joining them by shifts works on any machine's
    // byte order, and widening to unsigned before the shift keeps a high top byte from overflowing
    // a signed int.
    auto be32 = [&](int o) {
        return (std::uint32_t(h[o]) << 24) | (std::uint32_t(h[o + 1]) << 16) | (std::uint32_t(h[o + 2]) << 8) | std::uint32_t(h[o + 3]);
    };
    // The signature takes bytes 0 to 7, the chunk length 8 to 11 and the chunk type 12 to 15, so
    // the width starts at 16 and the height at 20.
    std::uint32_t w = be32(16), ht = be32(20);
    if (w == 0 || ht == 0) { error = "PNG file with a zero size"; return std::nullopt; }
    return Vec2{static_cast<float>(w), static_cast<float>(ht)};
}

} // namespace stage

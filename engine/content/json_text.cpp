#include "engine/content/json_text.h"

#include <vector>

namespace stage {

namespace {

using nlohmann::json;

std::string placeOf(std::string_view text, std::size_t offset) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i + 1 < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The offset just past the bracket that opens level kMaxJsonDepth + 1. The text up to it is
// well-formed (the parser got that far), so brackets inside strings are the only trap.
std::size_t tooDeepAt(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i + 1;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

// The parser's own description of a fault, without its tag and its own place (which counts
// from 0 on some faults); long tokens are cut so that one fault stays one short line.
std::string faultText(const json::exception& ex, const std::string& token) {
    std::string shown = token.size() > 40 ? token.substr(0, 40) + "..." : token;
    if (ex.id == 406) return "the number " + shown + " is too large";
    std::string_view what = ex.what();
    if (auto tag = what.find("] "); tag != std::string_view::npos) what.remove_prefix(tag + 2);
    // "parse error at line 3, column 19: syntax error while parsing ..." -> "syntax error ..."
    if (what.starts_with("parse error")) {
        if (auto colon = what.find(": "); colon != std::string_view::npos) what.remove_prefix(colon + 2);
    }
    return std::string(what);
}

// Builds the document as the library's own DOM builder does, refusing too deep nesting.
class Builder : public nlohmann::json_sax<json> {
public:
    json root;
    bool tooDeep = false;
    std::size_t faultAt = 0;
    std::string fault;

    bool null() override { return put(nullptr); }
    bool boolean(bool value) override { return put(value); }
    bool number_integer(number_integer_t value) override { return put(value); }
    bool number_unsigned(number_unsigned_t value) override { return put(value); }
    bool number_float(number_float_t value, const string_t&) override { return put(value); }
    bool string(string_t& value) override { return put(std::move(value)); }
    bool binary(binary_t& value) override { return put(json::binary(std::move(value))); }
    bool start_object(std::size_t) override { return open(json::object()); }
    bool key(string_t& name) override {
        key_ = std::move(name);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(json::array()); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t position, const std::string& token, const json::exception& ex) override {
        // A number is reported once it has been read whole; its place is where it starts.
        faultAt = ex.id == 406 && token.size() < position ? position - token.size() + 1 : position;
        fault = faultText(ex, token);
        return false;
    }

private:
    json* place(json value) {
        if (open_.empty()) {
            root = std::move(value);
            return &root;
        }
        json& container = *open_.back();
        if (container.is_array()) {
            container.push_back(std::move(value));
            return &container.back();
        }
        json& slot = container[key_];
        slot = std::move(value);
        return &slot;
    }
    bool put(json value) {
        place(std::move(value));
        return true;
    }
    bool open(json empty) {
        if (static_cast<int>(open_.size()) >= kMaxJsonDepth) {
            tooDeep = true;
            return false;
        }
        // Containers on the stack stay put: only the innermost one grows.
        open_.push_back(place(std::move(empty)));
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    std::vector<json*> open_;
    std::string key_;
};

} // namespace

std::optional<json> parseJsonText(std::string_view text, std::string& error) {
    Builder builder;
    bool ok = false;
    try {
        ok = json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const json::exception& ex) {
        // The parser reports through the builder; this is a last guard so that nothing throws.
        error = faultText(ex, "");
        return std::nullopt;
    }
    if (ok) return std::move(builder.root);
    if (builder.tooDeep)
        error = placeOf(text, tooDeepAt(text)) + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    else
        error = placeOf(text, builder.faultAt) + ": " + builder.fault;
    return std::nullopt;
}

} // namespace stage

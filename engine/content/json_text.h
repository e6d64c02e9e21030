#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace stage {

// The deepest nesting of arrays and objects that a content, replay or settings file may
// have. Code that walks JSON recursively (copies, dumps, the scene builder) would run out of
// stack on deeper text, so it is refused before it is built.
inline constexpr int kMaxJsonDepth = 256;

// Parses JSON text; never throws. Refuses a syntax fault, a number beyond the range of a
// double (1e400, an integer of 400 digits) and nesting deeper than kMaxJsonDepth: returns
// nullopt with `error` reading "line L, column C: <what is wrong>".
std::optional<nlohmann::json> parseJsonText(std::string_view text, std::string& error);

} // namespace stage

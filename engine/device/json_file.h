#pragma once
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace stage {

// The outcome of reading a JSON file. `status` tells which fields are meaningful:
// Ok fills `value`; Unreadable and Malformed fill `error` with the reason and, for
// Malformed, the place ("line 3, column 7: syntax error while parsing value ...").
struct JsonFileRead {
    enum class Status { Ok, Missing, Unreadable, Malformed };
    Status status = Status::Missing;
    nlohmann::json value;
    std::string error;
};

// Reads and parses the whole file at `path` (with parseJsonText: numbers beyond a double
// and too deep nesting are Malformed too). Never throws.
JsonFileRead readJsonFile(const std::filesystem::path& path);

// The JSON type name of `value` ("string", "number", "object", ...).
std::string jsonTypeName(const nlohmann::json& value);

} // namespace stage

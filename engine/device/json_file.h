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

// Reads and parses the whole file at `path`. Never throws.
JsonFileRead readJsonFile(const std::filesystem::path& path);

// The reason in a nlohmann exception message, without its "[json.exception...] " tag
// and "parse error at " lead, so that it reads "line 1, column 2: ...".
std::string jsonErrorText(const std::exception& e);

// The JSON type name of `value` ("string", "number", "object", ...).
std::string jsonTypeName(const nlohmann::json& value);

} // namespace stage

/*
 * Turns a file into parsed JSON or a status with a reason, without throwing for file errors.
 * readJsonFile checks existence, file type, opening and reading in that order, then leaves the
 * text to parseJsonText.
 */
#include "engine/device/json_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/content/json_text.h"

namespace stage {

JsonFileRead readJsonFile(const std::filesystem::path& path) {
    JsonFileRead result;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        // exists gives false both for an absent file and for a failed lookup, such as a folder
        // without search permission; only ec tells them apart.
        result.status = ec ? JsonFileRead::Status::Unreadable : JsonFileRead::Status::Missing;
        result.error = ec.message();
        return result;
    }
    // A directory or a pipe also exists, but reading one could fail oddly or block.
    if (!std::filesystem::is_regular_file(path, ec)) {
        result.status = JsonFileRead::Status::Unreadable;
        result.error = ec ? ec.message() : "not a regular file";
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.status = JsonFileRead::Status::Unreadable;
        result.error = std::strerror(errno);
        return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        result.status = JsonFileRead::Status::Unreadable;
        result.error = "read failed";
        return result;
    }
    // On failure parseJsonText has put the reason into result.error, so the else branch sets just
    // the status.
    if (std::optional<nlohmann::json> value = parseJsonText(text.str(), result.error)) {
        result.value = std::move(*value);
        result.status = JsonFileRead::Status::Ok;
    } else {
        result.status = JsonFileRead::Status::Malformed;
    }
    return result;
}

std::string jsonTypeName(const nlohmann::json& value) {
    if (value.is_number()) return "number";
    return value.type_name();
}

} // namespace stage

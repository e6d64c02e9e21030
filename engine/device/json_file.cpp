#include "engine/device/json_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace stage {

JsonFileRead readJsonFile(const std::filesystem::path& path) {
    JsonFileRead result;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        result.status = ec ? JsonFileRead::Status::Unreadable : JsonFileRead::Status::Missing;
        result.error = ec.message();
        return result;
    }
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
    try {
        result.value = nlohmann::json::parse(text.str());
        result.status = JsonFileRead::Status::Ok;
    } catch (const nlohmann::json::exception& e) {
        result.status = JsonFileRead::Status::Malformed;
        result.error = jsonErrorText(e);
    }
    return result;
}

std::string jsonErrorText(const std::exception& e) {
    std::string_view text = e.what();
    if (text.starts_with("[json.exception.")) {
        auto end = text.find("] ");
        if (end != std::string_view::npos) text.remove_prefix(end + 2);
    }
    if (text.starts_with("parse error at ")) text.remove_prefix(std::strlen("parse error at "));
    return std::string(text);
}

std::string jsonTypeName(const nlohmann::json& value) {
    if (value.is_number()) return "number";
    return value.type_name();
}

} // namespace stage

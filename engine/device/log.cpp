#include "engine/device/log.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace stage {

void Log::write(std::string_view line) {
    lines_.emplace_back(line);
    if (echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

bool Log::contains(std::string_view line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

std::string quoteForLog(std::string_view text) {
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string toValidUtf8(std::string_view text) {
    return nlohmann::json::parse(quoteForLog(text)).get<std::string>();
}

} // namespace stage

/*
 * Keeps recent log lines in a vector and trims it in batches, with optional echo to stderr.
 * writeOnce filters repeats through its own set before handing a line to write.
 */
#include "engine/device/log.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace stage {

void Log::write(std::string_view line) {
    // Dropping the oldest half at twice the kept size costs O(1) a line on average and keeps
    // lines() a plain vector.
    if (lines_.size() >= 2 * kKeptLines) {
        // At 8192 lines this forgets 4096, and the append below leaves 4097.
        const std::size_t forget = lines_.size() - kKeptLines;
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(forget));
        dropped_ += forget;
    }
    lines_.emplace_back(line);
    ++written_;
    if (echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

bool Log::writeOnce(std::string_view line) {
    // The set outlives trimming and clear, so a forgotten line is still not written twice.
    if (!once_.emplace(line).second) return false;
    write(line);
    return true;
}

// The written and dropped counters stay as they are.
void Log::clear() { lines_.clear(); }

void Log::echoLine(std::string_view line) const {
    if (echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

bool Log::contains(std::string_view line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

std::string quoteForLog(std::string_view text) {
    // The replace handler matters: the default one throws on invalid UTF-8.
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string toValidUtf8(std::string_view text) {
    // Quoting replaces the bad bytes, and parsing the literal undoes the escapes.
    return nlohmann::json::parse(quoteForLog(text)).get<std::string>();
}

} // namespace stage

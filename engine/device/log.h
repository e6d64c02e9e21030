#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace stage {

// The engine log: plain lines, kept in order for tests and state dumps, and echoed to
// stderr when `echo` is set. Lines never change behaviour and are never shown to the player.
class Log {
public:
    void write(std::string_view line);
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view line) const;
    void clear() { lines_.clear(); }
    bool echo = false;

private:
    std::vector<std::string> lines_;
};

// `text` as a double-quoted JSON string literal, so that outside text (object names,
// links, paths) with quotes, newlines or control characters stays on one log line.
// Bytes that are not valid UTF-8 become U+FFFD.
std::string quoteForLog(std::string_view text);

// `text` with every byte sequence that is not valid UTF-8 replaced by U+FFFD, so that it
// can go into a JSON dump.
std::string toValidUtf8(std::string_view text);

} // namespace stage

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

} // namespace stage

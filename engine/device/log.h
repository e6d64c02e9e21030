#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace stage {

// The engine log: plain lines, echoed to stderr when `echo` is set. Lines never change
// behaviour and are never shown to the player.
//
// Memory is bounded however long the run: the log keeps the most recent lines (at least
// kKeptLines of them, for tests and state dumps) and forgets older ones, counting how many it
// dropped. Lines that are meant to be said once per run go through writeOnce, which remembers
// them in a set of its own instead of scanning the kept lines.
class Log {
public:
    // At least this many of the latest lines are kept.
    static constexpr std::size_t kKeptLines = 4096;

    void write(std::string_view line);
    // Writes `line` unless writeOnce has written the same line before in this run. Returns
    // whether it was written.
    bool writeOnce(std::string_view line);

    // The kept lines, oldest first: every line of the run while fewer than kKeptLines were
    // written, the latest ones afterwards.
    const std::vector<std::string>& lines() const { return lines_; }
    // Whether a kept line equals `line`.
    bool contains(std::string_view line) const;
    // Lines written in the run, and lines forgotten to keep the log bounded.
    std::uint64_t written() const { return written_; }
    std::uint64_t dropped() const { return dropped_; }
    // Echoes `line` to stderr when `echo` is set, without keeping it (a live trace of what a
    // run does, such as the sounds it starts).
    void echoLine(std::string_view line) const;
    // Forgets the kept lines (not the once-only set).
    void clear();
    bool echo = false;

private:
    std::vector<std::string> lines_;
    std::unordered_set<std::string> once_;
    std::uint64_t written_ = 0;
    std::uint64_t dropped_ = 0;
};

// `text` as a double-quoted JSON string literal, so that outside text (object names,
// links, paths) with quotes, newlines or control characters stays on one log line.
// Bytes that are not valid UTF-8 become U+FFFD.
std::string quoteForLog(std::string_view text);

// `text` with every byte sequence that is not valid UTF-8 replaced by U+FFFD, so that it
// can go into a JSON dump.
std::string toValidUtf8(std::string_view text);

} // namespace stage

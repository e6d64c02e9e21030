#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace playhouse {

// A replay file (docs/replay-format.md) written step by step while a run goes, so that it
// holds every step so far whatever ends the run. Each step reaches the file before it is
// played; a crash (a fatal signal, a sanitizer's report) or a stop (SIGINT, SIGTERM) closes
// the step list before the process ends, so the file is always a replay that the program
// can play.
//
// One journal is open at a time in a process (the crash handlers know only one).
class ReplayJournal {
public:
    ReplayJournal() = default;
    ReplayJournal(const ReplayJournal&) = delete;
    ReplayJournal& operator=(const ReplayJournal&) = delete;
    ~ReplayJournal();

    // Creates (or empties) `file` and writes the head: `dt` (seconds per frame) and a comment
    // (how to play it). False with `error` when the file cannot be written.
    bool open(const std::string& file, double dt, const std::string& comment, std::string& error);
    bool isOpen() const { return fd_ >= 0; }
    const std::string& file() const { return file_; }

    // Appends a step, written to the file at once.
    void add(const nlohmann::json& step);
    // Steps written so far.
    std::size_t steps() const { return steps_; }

    // Ends the step list and closes the file.
    void close();

private:
    void write(const std::string& text);

    int fd_ = -1;
    std::string file_;
    std::size_t steps_ = 0;
};

} // namespace playhouse

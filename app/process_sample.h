#pragma once
#include <cstdint>
#include <string>

namespace stage { class Runtime; }

namespace playhouse {

// One sample of what a long run holds on to: the process's memory and files, and the
// engine's own lists that grow with play unless they are bounded.
struct ProcessSample {
    double minutes = 0;           // game-clock minutes since the run began
    std::uint64_t frame = 0;
    long rssKb = 0;               // resident memory, KiB (/proc/self/statm)
    int openFiles = 0;            // open file descriptors (/proc/self/fd)
    std::size_t objects = 0;      // live scene objects, the kept ones included
    std::size_t logLines = 0;     // lines the log keeps
    std::size_t logBytes = 0;     // their text
    std::size_t sounds = 0;       // sound records kept
    std::size_t tweens = 0;       // tweens not yet ended
    std::size_t sequences = 0;    // timed sequences not yet ended
    std::string scene;            // the active scene: each scene holds memory and objects of its own

    // Takes a sample of this process and `rt` now.
    static ProcessSample take(stage::Runtime& rt, double minutes);
    // The CSV header and one row (no line end); the scene is the last column, in double quotes.
    static std::string csvHeader();
    std::string csvRow() const;
};

} // namespace playhouse

/*
 * Gathers the figures of one moment from /proc and from the engine's own lists, and turns them
 * into a CSV line. A figure that cannot be read, or whose engine system is absent, stays 0, so a
 * sample can be taken in a run without sound or tweens.
 */
#include "app/process_sample.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/scheduler.h"
#include "engine/tween/tweens.h"

namespace playhouse {

namespace {

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    // The file counts in pages: with pages of 4096 bytes, 1000 resident pages give 4000 KiB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int openFileCount() {
    std::error_code ec;
    int n = 0;
    // The error-code forms keep a failed read from throwing: the loop ends, and a directory that
    // cannot be opened counts as 0.
    for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) ++n;
    return n > 0 ? n - 1 : 0;  // less the descriptor of the listing itself
}

} // namespace

ProcessSample ProcessSample::take(stage::Runtime& rt, double minutes) {
    ProcessSample s;
    s.minutes = minutes;
    s.frame = rt.clock.frameCount;
    s.rssKb = residentKb();
    s.openFiles = openFileCount();
    std::vector<stage::SceneObject*> all;
    rt.scenes().collectAll(all);
    s.objects = all.size();
    s.scene = rt.scenes().activeSceneName();
    s.logLines = rt.log.lines().size();
    for (const std::string& line : rt.log.lines()) s.logBytes += line.size();
    if (const auto* audio = rt.system<stage::Audio>()) s.sounds = audio->sounds().size();
    if (const auto* tweens = rt.system<stage::Tweens>()) s.tweens = tweens->activeCount();
    if (const auto* scheduler = rt.system<stage::Scheduler>()) s.sequences = scheduler->sequenceCount();
    return s;
}

std::string ProcessSample::csvHeader() {
    return "minute,frame,rss_kb,open_files,objects,log_lines,log_bytes,sounds,tweens,sequences,scene";
}

std::string ProcessSample::csvRow() const {
    char row[256];
    // The columns follow the order of csvHeader(), so a new one goes in both. The scene name is
    // appended later, which keeps its length independent of this buffer.
    std::snprintf(row, sizeof row, "%.2f,%llu,%ld,%d,%zu,%zu,%zu,%zu,%zu,%zu", minutes,
                  static_cast<unsigned long long>(frame), rssKb, openFiles, objects, logLines, logBytes, sounds, tweens,
                  sequences);
    std::string out = row;
    out += ",\"";
    // A quote inside the name is doubled, as CSV expects: a"b is written as "a""b".
    for (char c : scene) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

} // namespace playhouse

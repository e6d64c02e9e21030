/*
 * Gives the fuzz targets their failure exit, scratch files and driver settings. A file's folder
 * must exist before writeFile, which creates none.
 */
#include "fuzz/support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace playhouse::fuzz {

namespace fs = std::filesystem;

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

fs::path freshScratch(std::string_view name) {
    // The process id keeps fuzzers running side by side out of each other's folders.
    fs::path dir = fs::temp_directory_path() / ("playhouse-fuzz-" + std::to_string(::getpid())) / std::string(name);
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    return dir;
}

void useHeadlessDrivers() {
    // The final 1 replaces values already in the environment. SDL must not be initialised before
    // these are set.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

void writeFile(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace playhouse::fuzz

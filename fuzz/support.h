#pragma once
#include <filesystem>
#include <string>
#include <string_view>

// Helpers shared by the fuzz targets.
namespace playhouse::fuzz {

// Stops the run with `what` on stderr when `ok` is false: a logic fault the fuzzer reports as
// a crash, with the input that caused it.
void check(bool ok, const char* what);

// A scratch folder of this process, emptied by each call.
std::filesystem::path freshScratch(std::string_view name);

// SDL's offscreen video, software drawing and dummy audio, as a headless run has them.
void useHeadlessDrivers();

// Writes `bytes` to `file` whole.
void writeFile(const std::filesystem::path& file, std::string_view bytes);

} // namespace playhouse::fuzz

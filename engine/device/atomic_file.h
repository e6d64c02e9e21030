#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace stage {

// Replaces the file at `path` with `contents` so that a crash at any instant leaves
// either the old or the new file: writes "<path>.tmp" in the same folder, fsyncs it,
// renames it over `path` and fsyncs the folder. Returns the reason on failure (the
// file at `path` is then untouched and the temporary file removed).
std::optional<std::string> writeFileAtomically(const std::filesystem::path& path, std::string_view contents);

} // namespace stage

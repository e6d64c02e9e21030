#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/device/log.h"

namespace stage {

// The store's file name inside the data folder.
inline constexpr std::string_view kStoreFileName = "store.json";

// The user's data folder for the game: $XDG_DATA_HOME/playhouse when XDG_DATA_HOME is an
// absolute path, else $HOME/.local/share/playhouse; empty when neither is usable.
std::filesystem::path defaultDataDir();
// The same rule on given values (null or empty means unset), for callers and tests that
// must not read the process environment.
std::filesystem::path defaultDataDir(const char* xdgDataHome, const char* home);

// Integers under string keys that survive the run. A key is any string (keys are often
// object names); a missing key reads as 0.
//
// With a file, every `set` and `deleteKey` rewrites the whole file atomically and
// durably before it returns: the JSON goes to "<file>.tmp" in the same folder, is
// fsync'ed, renamed over the file, and the folder is fsync'ed. A crash at any instant
// leaves either the old or the new content. A write that fails is logged (once until a
// write succeeds again) and the value is still kept in memory for the run.
//
// The file is one JSON object whose members are the keys with integer values.
class PersistentStore {
public:
    struct Opened;

    // A store that only lives in memory (tests, headless runs without a data folder).
    PersistentStore() = default;

    // Opens the store kept at `file`, creating its folder when needed. A missing file is
    // an empty store. A corrupt file (not JSON, or not an object of integers) is renamed
    // to "<file>.corrupt-<n>" (the first free n from 1), reported once in `log`, and the
    // store starts empty. When the file cannot be read or kept aside, the store runs in
    // memory for this run so that nothing on disk is overwritten. `log` must outlive the store.
    static Opened open(const std::filesystem::path& file, Log& log);

    int get(std::string_view key) const { return getOr(key, 0); }
    int getOr(std::string_view key, int fallback) const;
    bool has(std::string_view key) const;
    void set(std::string_view key, int value);
    // Removes `key`; true when it was there.
    bool deleteKey(std::string_view key);
    // Every key, in byte order.
    std::vector<std::string> keys() const;

    // The backing file; empty in memory.
    const std::filesystem::path& path() const { return path_; }
    bool inMemory() const { return path_.empty(); }
    // The keys and values as one JSON object, for state dumps (a key that is not valid
    // UTF-8 shows with its bad bytes as U+FFFD).
    nlohmann::json toJson() const;

private:
    bool save();

    std::map<std::string, int, std::less<>> values_;
    // Keys that are not valid UTF-8 cannot go into a JSON file; they live for this run only.
    std::set<std::string, std::less<>> unsavedKeys_;
    std::filesystem::path path_;
    Log* log_ = nullptr;
    bool writeFailing_ = false;
};

struct PersistentStore::Opened {
    PersistentStore store;
    // Set when the file could not be used as it was; the same text went to the log.
    std::optional<std::string> error;
};

} // namespace stage

/*
 * Keeps integers in a sorted map and mirrors them to a JSON file. open loads and checks the file,
 * and sets path_ only when that path may be written; an empty path_ is what makes a store
 * memory-only. set and deleteKey change the map first and then call save, which writes the whole
 * map again, so a failed write never loses the value in memory. Keys that JSON cannot hold are
 * listed in unsavedKeys_ and left out of the file.
 */
#include "engine/device/store.h"

#include <climits>
#include <cstdlib>

#include "engine/device/atomic_file.h"
#include "engine/device/json_file.h"

namespace stage {

namespace {

// Serialising with the default strict handler throws type_error on bad UTF-8, so the dump serves
// as the check.
bool isValidUtf8(const std::string& text) {
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

// Checks that `doc` is an object of integers in int range; fills `out` or returns the
// place and nature of the first fault.
std::optional<std::string> readValues(const nlohmann::json& doc, std::map<std::string, int, std::less<>>& out) {
    if (!doc.is_object()) return "top level: expected an object of integers, found " + jsonTypeName(doc);
    for (const auto& [key, value] : doc.items()) {
        std::string where = "at key " + quoteForLog(key) + ": ";
        // A number written with a fraction, such as 1.0, is a float to the parser and is refused.
        if (!value.is_number_integer()) return where + "expected an integer, found " + jsonTypeName(value);
        // The parser stores non-negative integers as unsigned, so each signedness is compared in
        // its own type. 3000000000 exceeds INT_MAX (2147483647) and is refused here, where
        // get<int> would silently convert it.
        bool fits = value.is_number_unsigned() ? value.get<unsigned long long>() <= static_cast<unsigned long long>(INT_MAX)
                                               : value.get<long long>() >= INT_MIN && value.get<long long>() <= INT_MAX;
        if (!fits) return where + value.dump() + " is outside the integer range";
        // Entries before a fault are already in `out` when the function returns early, so the
        // caller has to clear it.
        out[key] = value.get<int>();
    }
    return std::nullopt;
}

std::filesystem::path freeCorruptName(const std::filesystem::path& file) {
    for (int n = 1;; ++n) {
        std::filesystem::path candidate = file;
        candidate += ".corrupt-" + std::to_string(n);
        std::error_code ec;
        // symlink_status does not follow links, so a dangling symlink also counts as taken. This
        // matters because the later rename would replace whatever has that name.
        if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, ec))) return candidate;
    }
}

} // namespace

std::filesystem::path defaultDataDir(const char* xdgDataHome, const char* home) {
    if (xdgDataHome && *xdgDataHome) {
        std::filesystem::path base(xdgDataHome);
        // A relative path is ignored, and the choice falls through to the home folder.
        if (base.is_absolute()) return base / "playhouse";
    }
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "playhouse";
    return {};
}

std::filesystem::path defaultDataDir() { return defaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")); }

PersistentStore::Opened PersistentStore::open(const std::filesystem::path& file, Log& log) {
    Opened result;
    PersistentStore& store = result.store;
    // Set before path_ can be, since save uses log_ without a null check once there is a file.
    store.log_ = &log;
    auto fail = [&](std::string message) {
        log.write(message);
        result.error = std::move(message);
    };

    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        fail("Store folder " + file.parent_path().string() + " cannot be created (" + ec.message() +
             "); the store is kept in memory for this run");
        return result;
    }

    JsonFileRead read = readJsonFile(file);
    std::optional<std::string> fault;
    switch (read.status) {
    case JsonFileRead::Status::Missing:
        // Nothing is created yet; the file first appears with the first save.
        store.path_ = file;
        return result;
    case JsonFileRead::Status::Unreadable:
        fail("Store file " + file.string() + " cannot be read (" + read.error +
             "); the store is kept in memory for this run");
        // path_ is still empty here, so later saves cannot overwrite a file whose content is
        // unknown.
        return result;
    case JsonFileRead::Status::Malformed:
        fault = read.error;
        break;
    case JsonFileRead::Status::Ok:
        fault = readValues(read.value, store.values_);
        break;
    }
    if (!fault) {
        store.path_ = file;
        return result;
    }

    // readValues may have stored some entries before it met the fault; a corrupt file contributes
    // none of them.
    store.values_.clear();
    std::filesystem::path aside = freeCorruptName(file);
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        fail("Store file " + file.string() + " is corrupt (" + *fault + "); it cannot be kept aside (" +
             ec.message() + "), so it is left as it is and the store is kept in memory for this run");
        return result;
    }
    // Set only after the rename succeeded: the old content is now under the other name, and the
    // next save creates a fresh file here.
    store.path_ = file;
    fail("Store file " + file.string() + " is corrupt (" + *fault + "); kept as " + aside.string() +
         "; starting empty");
    return result;
}

int PersistentStore::getOr(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

bool PersistentStore::has(std::string_view key) const { return values_.find(key) != values_.end(); }

void PersistentStore::set(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), value).first;
        // Checked only on insertion, because a key's text never changes afterwards. The warning
        // therefore comes once, unless the key is deleted and set again.
        if (!isValidUtf8(it->first)) {
            unsavedKeys_.insert(it->first);
            // log_ is null in a store that was built without open.
            if (log_) log_->write("Store key " + quoteForLog(key) + " is not valid UTF-8; it is kept for this run only");
        }
    } else {
        it->second = value;
    }
    save();
}

bool PersistentStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    values_.erase(it);
    // Keeps unsavedKeys_ a subset of the keys in values_.
    if (auto unsaved = unsavedKeys_.find(key); unsaved != unsavedKeys_.end()) unsavedKeys_.erase(unsaved);
    save();
    return true;
}

std::vector<std::string> PersistentStore::keys() const {
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) out.push_back(key);
    return out;
}

nlohmann::json PersistentStore::toJson() const {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        // A dump must stay valid JSON, so a key that is not UTF-8 shows with U+FFFD.
        if (unsavedKeys_.contains(key)) out[toValidUtf8(key)] = value;
        else out[key] = value;
    }
    return out;
}

bool PersistentStore::save() {
    // With no file there is nothing to fail, so this counts as success.
    if (inMemory()) return true;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_)
        if (!unsavedKeys_.contains(key)) doc[key] = value;
    // Keys with bad UTF-8 had to be skipped above, because this dump would throw on them.
    std::optional<std::string> error = writeFileAtomically(path_, doc.dump(1, '\t') + "\n");
    if (error) {
        // Logs only the first failure of a row; a successful save resets the flag, so a later
        // failure is reported again.
        if (!writeFailing_) log_->write("Store file " + path_.string() + " was not saved (" + *error + "); the value is kept for this run");
        writeFailing_ = true;
        return false;
    }
    writeFailing_ = false;
    return true;
}

} // namespace stage

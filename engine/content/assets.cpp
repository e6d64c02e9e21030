/*
 * Turns content paths into files under the registered roots and keeps loaded assets in a cache.
 * loadAny looks in the cache, finds the loader for the kind, resolves the path and calls the
 * loader. Only a success is cached, so a failed load is tried again on the next request, and a
 * cached asset stays alive at least until clear.
 */
#include "engine/content/assets.h"

#include <system_error>

namespace stage {

namespace fs = std::filesystem;

void ContentPaths::addRoot(fs::path root) {
    std::error_code ec;
    fs::path canon = fs::weakly_canonical(root, ec);
    roots_.push_back(ec ? root : canon);
}

// The path under root, or empty if it would leave root.
static fs::path inside(const fs::path& root, std::string_view relative, std::string* error) {
    fs::path rel(relative);
    // The root name test catches Windows paths such as "C:x", which are not absolute yet would
    // replace the root when joined to it.
    if (relative.empty() || rel.is_absolute() || rel.has_root_name()) {
        if (error) *error = "'" + std::string(relative) + "' is not a relative content path";
        return {};
    }
    std::error_code ec;
    // Resolves ".." and symlinks before the comparison below. The file need not exist, which
    // primary relies on for files still to be written.
    fs::path full = fs::weakly_canonical(root / rel, ec);
    if (ec) full = (root / rel).lexically_normal();
    // Whole path components are compared, so "/data/content2" does not pass as being under
    // "/data/content".
    auto [r, f] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
    if (r != root.end()) {
        if (error) *error = "'" + std::string(relative) + "' leaves the content folder";
        return {};
    }
    return full;
}

fs::path ContentPaths::primary(std::string_view relative, std::string* error) const {
    if (roots_.empty()) {
        if (error) *error = "no content folder";
        return {};
    }
    return inside(roots_.front(), relative, error);
}

fs::path ContentPaths::resolve(std::string_view relative, std::string* error) const {
    std::string firstError;
    for (const auto& root : roots_) {
        std::string e;
        fs::path p = inside(root, relative, &e);
        if (p.empty()) {
            if (error) *error = e;
            return {};
        }
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p;
    }
    if (error) *error = "missing file '" + std::string(relative) + "'";
    return {};
}

std::shared_ptr<Asset> Assets::loadAny(std::type_index kind, std::string_view relative, std::string& error) {
    // The kind is part of the key, so two kinds can share a path and the static cast in load still
    // gets the type it asked for.
    std::string key = std::string(kind.name()) + "|" + std::string(relative);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    auto loader = loaders_.find(kind);
    if (loader == loaders_.end()) {
        error = "no loader for assets like '" + std::string(relative) + "'";
        return nullptr;
    }
    fs::path file = paths_.resolve(relative, &error);
    if (file.empty()) return nullptr;
    auto asset = loader->second(file, relative, error);
    if (!asset) {
        // The asset codec passes this text on, and there an empty text means success, so a null
        // asset must come with a message.
        if (error.empty()) error = "could not load '" + std::string(relative) + "'";
        // Loaders name the file they read; the content path is what an author can find, and a
        // leading "/" would read as part of the JSON path of the field that named the asset.
        const std::string full = file.string();
        // The search resumes after the inserted text, so a replacement is not scanned again.
        for (auto at = error.find(full); at != std::string::npos; at = error.find(full, at + relative.size()))
            error.replace(at, full.size(), relative);
        return nullptr;
    }
    asset->path = std::string(relative);
    cache_[key] = asset;
    return asset;
}

} // namespace stage

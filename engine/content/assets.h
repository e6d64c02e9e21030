#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace stage {

// Base of every asset kind (sprite, audio clip, animation clip, font ...): its content path.
struct Asset {
    virtual ~Asset() = default;
    std::string path;  // relative to a content root, as written in scene files
};

// Finds content files. Relative paths only; a path that would leave every root (absolute,
// "..", a symlink out) is refused. Roots are searched in order (the content folder, then
// the build's generated folder).
class ContentPaths {
public:
    void addRoot(std::filesystem::path root);
    const std::vector<std::filesystem::path>& roots() const { return roots_; }
    // The file for a relative path, or an empty path with `error` set.
    std::filesystem::path resolve(std::string_view relative, std::string* error = nullptr) const;
    // The file for a relative path in the first root, whether it exists or not (for writing).
    std::filesystem::path primary(std::string_view relative, std::string* error = nullptr) const;

private:
    std::vector<std::filesystem::path> roots_;
};

// Loads and caches assets by kind and path. Each asset kind registers a loader once.
class Assets {
public:
    explicit Assets(ContentPaths& paths) : paths_(paths) {}
    using Loader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file, std::string_view relative, std::string& error)>;

    template <class A> void setLoader(Loader l) { loaders_[typeid(A)] = std::move(l); }
    template <class A> bool hasLoader() const { return loaders_.count(typeid(A)) != 0; }

    // The asset of kind A at a content path, loaded on first use; null with `error` set if
    // the path is refused, the file is missing, or the loader fails.
    template <class A> std::shared_ptr<A> load(std::string_view relative, std::string& error) {
        return std::static_pointer_cast<A>(loadAny(typeid(A), relative, error));
    }
    ContentPaths& paths() { return paths_; }
    void clear() { cache_.clear(); }

private:
    std::shared_ptr<Asset> loadAny(std::type_index kind, std::string_view relative, std::string& error);
    ContentPaths& paths_;
    std::unordered_map<std::type_index, Loader> loaders_;
    std::unordered_map<std::string, std::shared_ptr<Asset>> cache_;
};

} // namespace stage

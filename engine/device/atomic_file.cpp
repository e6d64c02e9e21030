/*
 * Replaces a file through a temporary neighbour: write and sync the data, close, rename over the
 * target, then sync the folder. The order matters, because a rename made before the data is on
 * disk could leave the target name on an incomplete file after a crash.
 */
#include "engine/device/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace stage {

namespace {

std::string failure(const char* step, const std::filesystem::path& path, int error) {
    return std::string(step) + " " + path.string() + ": " + std::strerror(error);
}

// One write may accept just part of the data, so the loop drops what was taken and goes on. On
// failure errno still holds the reason for the caller.
bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

int fsyncRetrying(int fd) {
    int rc;
    do rc = ::fsync(fd);
    while (rc != 0 && errno == EINTR);
    return rc;
}

} // namespace

std::optional<std::string> writeFileAtomically(const std::filesystem::path& path, std::string_view contents) {
    std::filesystem::path temp = path;
    // Appends to the file name itself: "save.json" becomes "save.json.tmp".
    temp += ".tmp";
    std::filesystem::path folder = path.parent_path();
    // A bare file name has no parent path, and an empty name cannot be opened as a folder.
    if (folder.empty()) folder = ".";

    // O_TRUNC empties a temporary file left behind by an interrupted run.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return failure("cannot create", temp, errno);
    if (!writeAll(fd, contents) || fsyncRetrying(fd) != 0) {
        // Saved first, since close and unlink may change errno.
        int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return failure("cannot write", temp, error);
    }
    // close can report a deferred write error (NFS); the data is not safe then.
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(temp.c_str());
        return failure("cannot write", temp, error);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int error = errno;
        ::unlink(temp.c_str());
        return failure("cannot rename onto", path, error);
    }
    // Without this the rename itself may not survive a power loss.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return failure("cannot open folder", folder, errno);
    int rc = fsyncRetrying(dirFd);
    int error = errno;
    ::close(dirFd);
    if (rc != 0) return failure("cannot sync folder", folder, error);
    return std::nullopt;
}

} // namespace stage

/*
 * Answers a game's device requests by noting them in one record, which toJson later dumps. Links
 * take a longer path: openLink has storeLinkProblem judge the address, and an accepted one goes to
 * startOpener if an opener is enabled. The process id of a launched opener stays in openers_ until
 * reapOpeners finds it finished, so reapOpeners has to be called repeatedly during a run.
 */
#include "engine/device/device.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <spawn.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "engine/device/store_link.h"

extern char** environ;

namespace stage {

Device::Device(Log& log, std::string appId, std::string storeWebHost)
    : log_(log), appId_(std::move(appId)), storeWebHost_(std::move(storeWebHost)) {}

Device::Device(Log& log, const Config& config) : Device(log, config.appId, config.storeWebHost) {
    network_ = config.network ? NetworkReachability::Any : NetworkReachability::None;
}

// Does not block: an opener that is still running is left to carry on by itself.
Device::~Device() { reapOpeners(false); }

bool Device::openLink(std::string_view url) {
    if (auto problem = storeLinkProblem(url, storeWebHost_)) {
        record_.refusedLinks.push_back(toValidUtf8(url));
        log_.write("Link " + quoteForLog(url) + " refused: " + *problem);
        return false;
    }
    // Recorded before the launch, so the link counts as opened and the call returns true even when
    // the opener fails to start.
    record_.openedLinks.emplace_back(url);
    if (!opener_.empty()) startOpener(record_.openedLinks.back());
    return true;
}

void Device::startOpener(const std::string& url) {
    // The child starts with default signal handling and no blocked signals, whatever the
    // game changed for itself.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::string program = opener_;
    // The argument array needs writable char pointers, so both strings are copied into locals that
    // live past the spawn.
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // The error number is the return value here, not errno, which is why rc goes to strerror
    // below.
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        log_.write("Link " + quoteForLog(url) + " could not be opened: " + program + ": " + std::strerror(rc));
        return;
    }
    openers_.push_back(pid);
}

void Device::reapOpeners(bool wait) {
    std::erase_if(openers_, [&](pid_t pid) {
        int status = 0;
        pid_t rc;
        do rc = ::waitpid(pid, &status, wait ? 0 : WNOHANG);
        while (rc < 0 && errno == EINTR);
        // With WNOHANG, 0 means still running, so the entry stays. The pid itself means it was
        // collected, and -1, for example when the child was already reaped elsewhere, drops the
        // entry too.
        return rc != 0; // ended, or no longer ours to wait for
    });
}

void Device::keepAwake(bool on) {
    record_.keepAwake = on;
    ++record_.keepAwakeRequests;
}

nlohmann::json Device::toJson() const {
    return {
        {"app_id", appId_},
        {"network", network_ == NetworkReachability::Any ? "any" : "none"},
        {"opened_links", record_.openedLinks},
        {"refused_links", record_.refusedLinks},
        {"vibrations", record_.vibrations},
        {"keep_awake", record_.keepAwake},
        {"keep_awake_requests", record_.keepAwakeRequests},
        {"quit_requested", record_.quitRequested},
    };
}

} // namespace stage

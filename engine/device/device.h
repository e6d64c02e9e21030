#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include <nlohmann/json_fwd.hpp>

#include "engine/device/config.h"
#include "engine/device/log.h"

namespace stage {

enum class NetworkReachability { None, Any };

// The program that opens an accepted link in window mode.
inline constexpr const char* kSystemOpener = "xdg-open";

// What the device was asked to do, for state dumps and tests.
struct DeviceRecord {
    std::vector<std::string> openedLinks;  // accepted links, in order
    std::vector<std::string> refusedLinks; // refused links, in order (bad UTF-8 shown as U+FFFD)
    int vibrations = 0;                    // vibrate() calls
    bool keepAwake = false;                // the last keepAwake() request
    int keepAwakeRequests = 0;             // keepAwake() calls
    bool quitRequested = false;
};

// The device services a game asks for: network reachability, the app identifier, opening
// store links, quitting, vibrating and keeping the screen awake. On the desktop, vibration
// and keep-awake are only recorded; links are recorded and, once a system opener is
// enabled, handed to it as one argument (posix_spawnp, never a shell).
class Device {
public:
    // `log` must outlive the device. `storeWebHost` is the host name of the store's web
    // pages (the "store_web_host" setting).
    Device(Log& log, std::string appId, std::string storeWebHost);
    // Identifier, store host and starting reachability from the settings.
    Device(Log& log, const Config& config);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    const std::string& appIdentifier() const { return appId_; }
    const std::string& storeWebHost() const { return storeWebHost_; }

    NetworkReachability networkReachability() const { return network_; }
    // Takes effect at once, e.g. from an option, a key in the window or a replay step.
    void setNetworkReachability(NetworkReachability reachability) { network_ = reachability; }

    // Opens `url` when it is a store link for an app identifier (see storeLinkProblem):
    // records it and, with a system opener enabled, starts the opener with it. Anything
    // else is refused with a log line. True when the link was accepted.
    bool openLink(std::string_view url);

    // From now on, accepted links are started with `program` (looked up in PATH unless it
    // holds a slash). Off by default, so that headless runs and tests only record.
    void enableSystemOpener(std::string program = kSystemOpener) { opener_ = std::move(program); }
    // Collects opener processes that have ended; with `wait`, waits for all of them.
    // Called once per frame by the main loop so that no finished process lingers.
    void reapOpeners(bool wait = false);

    // Asks the main loop to end after the current frame.
    void quit() { record_.quitRequested = true; }
    bool quitRequested() const { return record_.quitRequested; }
    // One short vibration.
    void vibrate() { ++record_.vibrations; }
    // Whether the screen is kept from dimming and sleeping while the game runs.
    void keepAwake(bool on);

    const DeviceRecord& record() const { return record_; }
    // Reachability, identifier and record as JSON, for state dumps.
    nlohmann::json toJson() const;

private:
    void startOpener(const std::string& url);

    Log& log_;
    std::string appId_;
    std::string storeWebHost_;
    NetworkReachability network_ = NetworkReachability::Any;
    std::string opener_;
    std::vector<pid_t> openers_;
    DeviceRecord record_;
};

} // namespace stage

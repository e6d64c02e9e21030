#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/device/config.h"
#include "engine/device/device.h"
#include "engine/device/store.h"
#include "engine/runtime.h"

namespace stage {

// Where the device services read and keep their data.
struct DeviceOptions {
    std::filesystem::path dataDir;       // empty: the store lives in memory for the run
    std::filesystem::path settingsFile;  // empty: <dataDir>/settings.json when dataDir is set
    bool settingsFileRequired = false;
    std::vector<std::pair<std::string, std::string>> overrides;  // --set key=value
    std::optional<bool> network;         // --network on/off, over the settings
    bool systemOpener = false;           // open accepted links with the desktop's opener
};

// The configuration, the device and the persistent store of a run, reachable as a system.
class DeviceServices : public System {
public:
    DeviceServices(Runtime& rt, const DeviceOptions& options);
    Config config;
    Device device;
    PersistentStore store;
    // At Phase::Input: reaps finished link openers and passes a quit request on.
    static constexpr Phases kPhases{Phase::Input};
    void run(Phase phase, Runtime& rt) override;
    void dump(nlohmann::json& out) const override;
};

DeviceServices& installDevice(Runtime& rt, const DeviceOptions& options);

} // namespace stage

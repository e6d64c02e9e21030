/*
 * Builds the configuration, device and store of a run and registers them as one system. Settings
 * load first, because the device is constructed from them; afterwards run gives the device a turn
 * at each input phase, and dump adds the store and device state.
 */
#include "engine/device/install.h"

#include <nlohmann/json.hpp>

namespace stage {

namespace {

Config loadRunConfig(Runtime& rt, const DeviceOptions& o) {
    ConfigSources src;
    // A settings file given explicitly wins; otherwise the data folder supplies the default name,
    // and with neither the path stays empty.
    src.settingsFile = o.settingsFile.empty() && !o.dataDir.empty() ? o.dataDir / kSettingsFileName : o.settingsFile;
    src.settingsFileRequired = o.settingsFileRequired;
    src.environment = processEnvironment();
    src.overrides = o.overrides;
    ConfigLoad l = loadConfig(src, rt.log);
    // Applied after loadConfig, so it beats even a "network" entry among the overrides.
    if (o.network) l.config.network = *o.network;
    return l.config;
}

PersistentStore openStore(Runtime& rt, const DeviceOptions& o) {
    if (o.dataDir.empty()) return PersistentStore();
    auto opened = PersistentStore::open(o.dataDir / kStoreFileName, rt.log);
    // The error text is dropped here because open has already logged it.
    return std::move(opened.store);
}

} // namespace

DeviceServices::DeviceServices(Runtime& rt, const DeviceOptions& options)
    : config(loadRunConfig(rt, options)), device(rt.log, config), store(openStore(rt, options)) {
    device.setNetworkReachability(config.network ? NetworkReachability::Any : NetworkReachability::None);
    if (options.systemOpener) device.enableSystemOpener();
}

void DeviceServices::run(Phase, Runtime& rt) {
    device.reapOpeners();
    if (device.quitRequested()) rt.quitRequested = true;
}

void DeviceServices::dump(nlohmann::json& out) const {
    out["store"] = store.toJson();
    out["device"] = device.toJson();
}

DeviceServices& installDevice(Runtime& rt, const DeviceOptions& options) {
    return rt.addSystem<DeviceServices>(rt, options);
}

} // namespace stage

#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/device/app_id.h"
#include "engine/device/log.h"
#include "engine/device/secret.h"

namespace stage {

// The settings of a run. Each field is read under the key in its comment, from these
// sources, the first that gives a valid value winning:
//   1. command-line overrides (key = text),
//   2. the environment variable PLAYHOUSE_<KEY> (key in upper case: PLAYHOUSE_ADS_FILL),
//   3. the settings file (a JSON object of key: value),
//   4. the defaults below.
// A value that is wrong (wrong JSON type, text that is not a number or a flag, out of
// range, not an app identifier) is reported and ignored, so the key keeps what the lower
// sources give (the default when none). Nothing here ever throws.
struct Config {
    std::string appId{kDefaultAppId};        // "app_id": an app identifier (see isAppIdentifier)
    SecretString adsSdkKey;                  // "ads_sdk_key"
    SecretString adsBannerUnit;              // "ads_banner_unit"
    SecretString adsInterstitialUnit;        // "ads_interstitial_unit"
    SecretString adsRewardedUnit;            // "ads_rewarded_unit"
    double adsInitDelay = 0.5;               // "ads_init_delay": seconds (real time) the simulated SDK takes to initialise, >= 0
    double adsLoadLatency = 1.0;             // "ads_load_latency": seconds (real time) per simulated ad load, >= 0
    double adsFill = 1.0;                    // "ads_fill": chance from 0 to 1 that a simulated load is filled
    bool network = true;                     // "network": whether the network starts reachable
    std::string storeWebHost = "store.example"; // "store_web_host": host name of the app store's web pages
    bool parentalGate = true;                // "parental_gate": a grown-ups' check before a store link opens
    bool rememberSettings = false;           // "remember_settings": keep music, sound and vibration across runs
};

// The settings file's name inside the data folder.
inline constexpr std::string_view kSettingsFileName = "settings.json";

// Environment variables by name.
using Environment = std::map<std::string, std::string, std::less<>>;
// The PLAYHOUSE_* variables of this process.
Environment processEnvironment();

struct ConfigSources {
    std::filesystem::path settingsFile;       // empty: no settings file
    bool settingsFileRequired = false;        // report a missing file (it was asked for by name)
    Environment environment;
    std::vector<std::pair<std::string, std::string>> overrides; // key, text; later ones win
};

struct ConfigLoad {
    Config config;
    // One line per bad setting, naming the file or variable and the key; never a secret's value.
    std::vector<std::string> errors;
};

// Reads the settings from `sources`; every error is also written to `log`.
ConfigLoad loadConfig(const ConfigSources& sources, Log& log);

// Every key that the settings know, in the order of the fields above.
std::vector<std::string_view> configKeys();

// The settings as a JSON object by key, for state dumps; secrets read "<hidden>".
nlohmann::json toJson(const Config& config);

} // namespace stage

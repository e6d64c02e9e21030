/*
 * Fills a Config from a JSON settings file, environment variables and command-line overrides, in
 * that order. One table ties each key to its Config member and its limits, and the readers, the
 * key list and the JSON output all work from it. Text sources are first converted to JSON by
 * fromText, so assign applies the same checks whatever the source. A bad value is reported and
 * skipped, which leaves the value set before it in place.
 */
#include "engine/device/config.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <variant>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/device/json_file.h"
#include "engine/device/store_link.h"

// POSIX has the program declare this variable itself.
extern char** environ;

namespace stage {

namespace {

using Field = std::variant<std::string Config::*, SecretString Config::*, double Config::*, bool Config::*>;

// One row of the settings table. The type of the member pointer in `field` decides which JSON type
// is accepted; min and max are inclusive and count for number fields alone, `check` for plain
// string fields alone.
struct Setting {
    std::string_view key;
    Field field;
    double min = 0;
    double max = 0;
    bool (*check)(std::string_view) = nullptr; // extra rule for a text value
    const char* checkName = nullptr;            // what `check` accepts, for messages
};

// Built on the first call and never changed after, so pointers to its rows stay valid. A new
// setting needs just a row here to be read from all three sources and to appear in configKeys and
// toJson.
const std::vector<Setting>& settings() {
    static const std::vector<Setting> table = {
        {"app_id", &Config::appId, 0, 0, isAppIdentifier, "an app identifier"},
        {"ads_sdk_key", &Config::adsSdkKey},
        {"ads_banner_unit", &Config::adsBannerUnit},
        {"ads_interstitial_unit", &Config::adsInterstitialUnit},
        {"ads_rewarded_unit", &Config::adsRewardedUnit},
        {"ads_init_delay", &Config::adsInitDelay, 0, 3600},
        {"ads_load_latency", &Config::adsLoadLatency, 0, 3600},
        {"ads_fill", &Config::adsFill, 0, 1},
        {"network", &Config::network},
        {"store_web_host", &Config::storeWebHost, 0, 0, isHostName, "a host name"},
        {"parental_gate", &Config::parentalGate},
        {"remember_settings", &Config::rememberSettings},
    };
    return table;
}

// Matches the exact, case-sensitive key; null means the key is unknown.
const Setting* findSetting(std::string_view key) {
    for (const Setting& s : settings())
        if (s.key == key) return &s;
    return nullptr;
}

std::string numberText(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    return nlohmann::json(v).dump();
}

std::string rangeText(const Setting& s) { return "a number from " + numberText(s.min) + " to " + numberText(s.max); }

// Stores `value` in the setting's field, or tells why it cannot. Messages never quote
// the value of a secret.
std::optional<std::string> assign(const Setting& s, const nlohmann::json& value, Config& config) {
    // Names the JSON type and not the value, so it can be used for secrets too.
    std::string found = "found " + jsonTypeName(value);
    if (auto text = std::get_if<std::string Config::*>(&s.field)) {
        if (!value.is_string()) return "expected a string, " + found;
        const std::string& v = value.get_ref<const std::string&>();
        if (s.check && !s.check(v)) return quoteForLog(v) + " is not " + s.checkName;
        config.*(*text) = v;
    } else if (auto secret = std::get_if<SecretString Config::*>(&s.field)) {
        if (!value.is_string()) return "expected a string, " + found;
        config.*(*secret) = SecretString(value.get<std::string>());
    } else if (auto number = std::get_if<double Config::*>(&s.field)) {
        if (!value.is_number()) return "expected " + rangeText(s) + ", " + found;
        double v = value.get<double>();
        // Written as a negated range test so that NaN, for which both comparisons are false, is
        // refused. With limits 0 and 1, a value of 1.5 gives "1.5 is not a number from 0 to 1".
        if (!(v >= s.min && v <= s.max)) return numberText(v) + " is not " + rangeText(s);
        config.*(*number) = v;
    } else if (auto flag = std::get_if<bool Config::*>(&s.field)) {
        // A JSON 1 or "true" is refused here; the looser spellings belong to fromText.
        if (!value.is_boolean()) return "expected true or false, " + found;
        config.*(*flag) = value.get<bool>();
    }
    return std::nullopt;
}

// The casts to unsigned char are needed because isspace is undefined for negative char values.
std::string_view trim(std::string_view t) {
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
    return t;
}

std::string lowerCase(std::string_view t) {
    std::string out(t);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Text from the environment or the command line, as the JSON value the setting takes.
std::optional<std::string> fromText(const Setting& s, std::string_view text, nlohmann::json& out) {
    if (std::holds_alternative<double Config::*>(s.field)) {
        std::string_view t = trim(text);
        double v = 0;
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        // The whole text must be used up, so "5s" fails, and isfinite is needed because from_chars
        // accepts "inf" and "nan". The setting's range is checked later, by assign.
        if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v))
            return quoteForLog(text) + " is not a number";
        out = v;
    } else if (std::holds_alternative<bool Config::*>(s.field)) {
        std::string t = lowerCase(trim(text));
        if (t == "1" || t == "true" || t == "on" || t == "yes") out = true;
        else if (t == "0" || t == "false" || t == "off" || t == "no") out = false;
        else return quoteForLog(text) + " is not a flag (true/false, on/off, yes/no, 1/0)";
    } else {
        // Strings and secrets are passed on as they are, with surrounding spaces kept.
        out = std::string(text);
    }
    return std::nullopt;
}

// "ads_fill" gives "PLAYHOUSE_ADS_FILL".
std::string envName(std::string_view key) {
    std::string name = "PLAYHOUSE_";
    for (char c : key) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// Applies sources to one ConfigLoad and gathers their problems. It holds references, so the result
// and the log must outlive it.
class Loader {
public:
    Loader(ConfigLoad& out, Log& log) : out_(out), log_(log) {}

    // A fault in the file as a whole drops all of its settings, while a fault in one key drops
    // that key and the loop goes on. A missing file is reported only when it is required.
    void readFile(const std::filesystem::path& file, bool required) {
        JsonFileRead read = readJsonFile(file);
        std::string name = "Settings file " + file.string();
        switch (read.status) {
        case JsonFileRead::Status::Missing:
            if (required) report(name + " does not exist; its settings are ignored");
            return;
        case JsonFileRead::Status::Unreadable:
            report(name + " cannot be read (" + read.error + "); its settings are ignored");
            return;
        case JsonFileRead::Status::Malformed:
            report(name + " is not valid JSON (" + read.error + "); its settings are ignored");
            return;
        case JsonFileRead::Status::Ok:
            break;
        }
        if (!read.value.is_object()) {
            report(name + ": the top level must be an object, found " + jsonTypeName(read.value) +
                   "; its settings are ignored");
            return;
        }
        for (const auto& [key, value] : read.value.items()) {
            const Setting* s = findSetting(key);
            if (!s) {
                report(name + ": unknown key " + quoteForLog(key) + "; ignored");
                continue;
            }
            if (auto problem = assign(*s, value, out_.config))
                report(name + ", key " + quoteForLog(key) + ": " + *problem + "; ignored");
        }
    }

    // Conversion comes first, and assign runs only if it succeeded, so at most one problem is
    // reported per value.
    void readText(const Setting& s, std::string_view text, const std::string& source) {
        nlohmann::json value;
        std::optional<std::string> problem = fromText(s, text, value);
        if (!problem) problem = assign(s, value, out_.config);
        if (problem) report(source + ": " + *problem + "; ignored");
    }

    // The line is logged before it is moved into the error list; the move may leave it empty.
    void report(std::string line) {
        log_.write(line);
        out_.errors.push_back(std::move(line));
    }

private:
    ConfigLoad& out_;
    Log& log_;
};

} // namespace

Environment processEnvironment() {
    Environment env;
    // environ itself can be null, for example after clearenv.
    for (char** e = environ; e && *e; ++e) {
        std::string_view entry(*e);
        if (!entry.starts_with("PLAYHOUSE_")) continue;
        // Splits at the first '=', so a value may contain more of them.
        size_t eq = entry.find('=');
        if (eq == std::string_view::npos) continue;
        env.emplace(std::string(entry.substr(0, eq)), std::string(entry.substr(eq + 1)));
    }
    return env;
}

// If the file sets ads_fill to 0.5 and the environment gives "2", the environment value is out of
// range and 0.5 stays.
ConfigLoad loadConfig(const ConfigSources& sources, Log& log) {
    ConfigLoad out;
    Loader loader(out, log);
    // Lowest precedence first, so that each later source overwrites what it sets well.
    if (!sources.settingsFile.empty()) loader.readFile(sources.settingsFile, sources.settingsFileRequired);
    // Looks up the known keys instead of walking the environment, so a PLAYHOUSE_ variable that
    // matches no setting goes unreported, unlike an unknown key in the file or on the command
    // line.
    for (const Setting& s : settings()) {
        std::string name = envName(s.key);
        if (auto it = sources.environment.find(name); it != sources.environment.end())
            loader.readText(s, it->second, "Environment variable " + name + " (key " + quoteForLog(s.key) + ")");
    }
    for (const auto& [key, text] : sources.overrides) {
        const Setting* s = findSetting(key);
        if (!s) {
            loader.report("Command-line setting " + quoteForLog(key) + ": unknown key; ignored");
            continue;
        }
        loader.readText(*s, text, "Command-line setting " + quoteForLog(key));
    }
    return out;
}

// The views point at string literals in the table, so they stay valid after the call.
std::vector<std::string_view> configKeys() {
    std::vector<std::string_view> keys;
    for (const Setting& s : settings()) keys.push_back(s.key);
    return keys;
}

// Visits each member pointer with its real type, so numbers and flags stay JSON numbers and
// booleans; a secret goes through the JSON conversion of SecretString.
nlohmann::json toJson(const Config& config) {
    nlohmann::json out = nlohmann::json::object();
    for (const Setting& s : settings())
        std::visit([&](auto member) { out[std::string(s.key)] = config.*member; }, s.field);
    return out;
}

} // namespace stage

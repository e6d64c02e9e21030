/*
 * Checks how loadConfig merges its sources into a Config: command-line overrides win over
 * environment variables, those over the settings file, and that over the built-in defaults. A
 * value that fails its check is dropped with one message, returned in errors and written to the
 * Log, and the layer below it stays in force. Most tests fill a ConfigSources, load it and compare
 * the result through toJson, which prints secrets as "<hidden>"; tests that need the real secret
 * call reveal().
 */
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/device/config.h"
#include "tests/engine/device_temp_dir.h"

namespace stage {
namespace {

// What each source says about one key; an empty optional means that source does not mention it.
// The file holds a typed JSON value, while the environment and the command line can hold text
// alone, which the loader has to parse.
struct Layers {
    std::optional<nlohmann::json> file;
    std::optional<std::string> env;
    std::optional<std::string> override;
};

// Loads a configuration in which a single key is set, in the layers given. Without a file layer
// settingsFile stays empty and nothing is written.
ConfigLoad loadLayers(const TempDir& dir, const std::string& key, const Layers& layers, Log& log) {
    ConfigSources sources;
    if (layers.file) {
        sources.settingsFile = dir / "settings.json";
        writeText(sources.settingsFile, nlohmann::json({{key, *layers.file}}).dump());
    }
    // The variable's name is the key in capitals behind a prefix: "ads_fill" becomes
    // PLAYHOUSE_ADS_FILL. The cast to unsigned char is needed because toupper is undefined for
    // negative char values.
    std::string var = "PLAYHOUSE_";
    for (char c : key) var += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (layers.env) sources.environment[var] = *layers.env;
    if (layers.override) sources.overrides.emplace_back(key, *layers.override);
    return loadConfig(sources, log);
}

TEST(DeviceConfig, CommandLineBeatsEnvironmentBeatsFileBeatsDefault) {
    struct Case {
        std::string key;
        Layers layers;
        nlohmann::json expected;
    };
    // Each group adds layers step by step, so every row shows one more source winning. With file
    // 0.25, environment "0.5" and command line "2", the 2 is outside 0 to 1 and is dropped, which
    // leaves 0.5. Text may have spaces around a number, and flags may be words such as "on" and
    // "yes" or the digit "0". The secret's row can show just that its value is masked, not which
    // layer won.
    const std::vector<Case> cases = {
        {"ads_fill", {}, 1.0},
        {"ads_fill", {0.25, {}, {}}, 0.25},
        {"ads_fill", {0.25, "0.5", {}}, 0.5},
        {"ads_fill", {0.25, "0.5", "0.75"}, 0.75},
        {"ads_fill", {{}, "0.5", "0.75"}, 0.75},
        {"ads_fill", {0.25, {}, "0"}, 0.0},
        {"ads_fill", {0.25, "x", {}}, 0.25},         // a bad layer leaves the one below
        {"ads_fill", {0.25, "0.5", "2"}, 0.5},
        {"network", {}, true},
        {"network", {false, {}, {}}, false},
        {"network", {false, "on", {}}, true},
        {"network", {true, "yes", "0"}, false},
        {"app_id", {}, "com.playhouse.pretendplay"},
        {"app_id", {"org.file.app", {}, {}}, "org.file.app"},
        {"app_id", {"org.file.app", "org.env.app", "org.cli.app"}, "org.cli.app"},
        {"ads_init_delay", {2, " 3.5 ", {}}, 3.5},
        {"ads_sdk_key", {"file_key", "env_key", {}}, "<hidden>"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so no settings.json from an earlier row can be picked up.
        TempDir dir;
        Log log;
        ConfigLoad load = loadLayers(dir, c.key, c.layers, log);
        EXPECT_EQ(toJson(load.config)[c.key], c.expected) << c.key << " file " << c.layers.file.value_or("-").dump()
                                                         << " env " << c.layers.env.value_or("-") << " cli "
                                                         << c.layers.override.value_or("-");
    }
}

TEST(DeviceConfig, EveryKeyIsReadFromTheFileAndTheEnvironment) {
    TempDir dir;
    const auto file = dir / "settings.json";
    writeText(file, R"({"app_id": "org.kids.house", "ads_sdk_key": "k_file", "ads_banner_unit": "b_file",
        "ads_interstitial_unit": "i_file", "ads_rewarded_unit": "r_file", "ads_init_delay": 0,
        "ads_load_latency": 2, "ads_fill": 0.5, "network": false, "store_web_host": "apps.example.org"})");
    Log log;
    // The true says the file was asked for by name, so a missing file would be reported instead of
    // passed over.
    ConfigLoad fromFile = loadConfig({file, true, {}, {}}, log);
    EXPECT_TRUE(fromFile.errors.empty());
    const Config& f = fromFile.config;
    EXPECT_EQ(f.appId, "org.kids.house");
    // Secrets print as "<hidden>", so the real value has to be fetched with reveal() to be
    // compared.
    EXPECT_EQ(f.adsSdkKey.reveal(), "k_file");
    EXPECT_EQ(f.adsBannerUnit.reveal(), "b_file");
    EXPECT_EQ(f.adsInterstitialUnit.reveal(), "i_file");
    EXPECT_EQ(f.adsRewardedUnit.reveal(), "r_file");
    EXPECT_EQ(f.adsInitDelay, 0.0);
    EXPECT_EQ(f.adsLoadLatency, 2.0);
    EXPECT_EQ(f.adsFill, 0.5);
    EXPECT_FALSE(f.network);
    EXPECT_EQ(f.storeWebHost, "apps.example.org");

    // Every value differs from the one in the file, which is loaded again below. A variable that
    // was not read would therefore show the file's value and fail its check, even where the
    // variable equals the default, as with "1" for ads_fill.
    Environment env = {
        {"PLAYHOUSE_APP_ID", "org.env.house"}, {"PLAYHOUSE_ADS_SDK_KEY", "k_env"},
        {"PLAYHOUSE_ADS_BANNER_UNIT", "b_env"}, {"PLAYHOUSE_ADS_INTERSTITIAL_UNIT", "i_env"},
        {"PLAYHOUSE_ADS_REWARDED_UNIT", "r_env"}, {"PLAYHOUSE_ADS_INIT_DELAY", "1.25"},
        {"PLAYHOUSE_ADS_LOAD_LATENCY", "0.5"}, {"PLAYHOUSE_ADS_FILL", "1"},
        {"PLAYHOUSE_NETWORK", "true"}, {"PLAYHOUSE_STORE_WEB_HOST", "env.example"},
    };
    ConfigLoad fromEnv = loadConfig({file, true, env, {}}, log);
    EXPECT_TRUE(fromEnv.errors.empty());
    const Config& e = fromEnv.config;
    EXPECT_EQ(e.appId, "org.env.house");
    EXPECT_EQ(e.adsSdkKey.reveal(), "k_env");
    EXPECT_EQ(e.adsBannerUnit.reveal(), "b_env");
    EXPECT_EQ(e.adsInterstitialUnit.reveal(), "i_env");
    EXPECT_EQ(e.adsRewardedUnit.reveal(), "r_env");
    EXPECT_EQ(e.adsInitDelay, 1.25);
    EXPECT_EQ(e.adsLoadLatency, 0.5);
    EXPECT_EQ(e.adsFill, 1.0);
    EXPECT_TRUE(e.network);
    EXPECT_EQ(e.storeWebHost, "env.example");
    // Both loads wrote to this one log, so an empty log covers the file and the environment
    // together.
    EXPECT_TRUE(log.lines().empty());

    // Changes the real environment of the test process, so the variable is removed again
    // afterwards. The last argument replaces a value that may already be set.
    setenv("PLAYHOUSE_ADS_FILL", "0.125", 1);
    EXPECT_EQ(processEnvironment().at("PLAYHOUSE_ADS_FILL"), "0.125");
    unsetenv("PLAYHOUSE_ADS_FILL");
}

TEST(DeviceConfig, BadSettingIsReportedWithItsSourceAndKeyAndFallsBack) {
    enum class Source { File, Env, Cli };
    struct Case {
        Source source;
        std::string key;  // for Env and Cli
        std::string text; // file contents, or the variable's or option's text
        // Parts that must all occur in the single message: the source, the key and the reason, as
        // far as each applies.
        std::vector<std::string> fragments;
    };
    // Text has to be a number from end to end, so "0.5s" is refused, and so are "nan" and the
    // empty string. A JSON value of the wrong type is described by its type, and a value out of
    // range is quoted with the range.
    const std::vector<Case> cases = {
        {Source::File, "", R"({"ads_fill": "high"})", {"key \"ads_fill\"", "expected a number from 0 to 1, found string"}},
        {Source::File, "", R"({"ads_fill": 1.5})", {"key \"ads_fill\"", "1.5 is not a number from 0 to 1"}},
        {Source::File, "", R"({"ads_load_latency": -1})", {"key \"ads_load_latency\"", "-1 is not a number from 0 to 3600"}},
        {Source::File, "", R"({"network": 1})", {"key \"network\"", "expected true or false, found number"}},
        {Source::File, "", R"({"app_id": "1kids.house"})", {"key \"app_id\"", "\"1kids.house\" is not an app identifier"}},
        {Source::File, "", R"({"app_id": "kids; rm -rf"})", {"key \"app_id\"", "is not an app identifier"}},
        {Source::File, "", R"({"store_web_host": "evil.example/x"})", {"key \"store_web_host\"", "is not a host name"}},
        {Source::File, "", R"({"ads_banner_unit": ["x"]})", {"key \"ads_banner_unit\"", "expected a string, found array"}},
        {Source::File, "", R"({"ads_filll": 0.5})", {"unknown key \"ads_filll\""}},
        {Source::File, "", "{\n  \"ads_fill\": 0.5,\n  oops\n}", {"is not valid JSON", "line 3, column 3"}},
        {Source::File, "", R"([{"ads_fill": 0.5}])", {"the top level must be an object, found array"}},
        {Source::Env, "ads_fill", "abc", {"Environment variable PLAYHOUSE_ADS_FILL", "key \"ads_fill\"", "\"abc\" is not a number"}},
        {Source::Env, "ads_fill", "", {"PLAYHOUSE_ADS_FILL", "\"\" is not a number"}},
        {Source::Env, "ads_init_delay", "0.5s", {"PLAYHOUSE_ADS_INIT_DELAY", "is not a number"}},
        {Source::Env, "ads_init_delay", "nan", {"PLAYHOUSE_ADS_INIT_DELAY", "is not a number"}},
        {Source::Env, "ads_load_latency", "-2", {"PLAYHOUSE_ADS_LOAD_LATENCY", "-2 is not a number from 0 to 3600"}},
        {Source::Env, "network", "maybe", {"PLAYHOUSE_NETWORK", "key \"network\"", "\"maybe\" is not a flag"}},
        {Source::Env, "app_id", "com..house", {"PLAYHOUSE_APP_ID", "is not an app identifier"}},
        {Source::Cli, "ads_fill", "2", {"Command-line setting \"ads_fill\"", "2 is not a number from 0 to 1"}},
        {Source::Cli, "volume", "1", {"Command-line setting \"volume\"", "unknown key"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir dir;
        ConfigSources sources;
        const auto file = dir / "settings.json";
        if (c.source == Source::File) {
            writeText(file, c.text);
            sources.settingsFile = file;
        } else if (c.source == Source::Env) {
            std::string var = "PLAYHOUSE_";
            for (char ch : c.key) var += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            sources.environment[var] = c.text;
        } else {
            sources.overrides.emplace_back(c.key, c.text);
        }
        Log log;
        ConfigLoad load = loadConfig(sources, log);
        // One bad setting gives exactly one message. Fatal, because the message is read by index
        // below.
        ASSERT_EQ(load.errors.size(), 1u);
        // The caller and the log must get the same messages in the same order.
        EXPECT_EQ(log.lines(), load.errors);
        const std::string& error = load.errors[0];
        if (c.source == Source::File) {
            EXPECT_NE(error.find("Settings file " + file.string()), std::string::npos) << error;
        }
        for (const std::string& fragment : c.fragments) EXPECT_NE(error.find(fragment), std::string::npos) << error;
        // Nothing of a refused source may remain. In the case with the syntax error, a good
        // ads_fill of 0.5 stands before the fault, and it must not be applied either.
        EXPECT_EQ(toJson(load.config), toJson(Config{}));
    }
}

TEST(DeviceConfig, MissingSettingsFileIsReportedOnlyWhenAskedForByName) {
    TempDir dir;
    Log log;
    // The false marks the file as a default place to look, where having no file is normal and
    // stays silent.
    EXPECT_TRUE(loadConfig({dir / "settings.json", false, {}, {}}, log).errors.empty());
    ConfigLoad asked = loadConfig({dir / "settings.json", true, {}, {}}, log);
    ASSERT_EQ(asked.errors.size(), 1u);
    EXPECT_EQ(asked.errors[0], "Settings file " + (dir / "settings.json").string() + " does not exist; its settings are ignored");
}

TEST(DeviceConfig, SecretsNeverShowInAnyTextForm) {
    // A long value of 86 characters, 4 + 82, that would be easy to find if it turned up in any
    // output.
    const std::string key = "Zq8_" + std::string(82, 'x');
    const SecretString secret(key);
    EXPECT_EQ(secret.reveal(), key);

    std::ostringstream streamed;
    streamed << secret;
    EXPECT_EQ(streamed.str(), "<hidden>");
    EXPECT_EQ(to_string(secret), "<hidden>");
    EXPECT_EQ(nlohmann::json(secret).dump(), "\"<hidden>\"");
    // GoogleTest prints values this way in failure messages, so a failed comparison must not
    // reveal the secret either.
    EXPECT_EQ(testing::PrintToString(secret), "<hidden>");

    TempDir dir;
    const auto file = dir / "settings.json";
    // The rewarded unit is a number where a string is expected, so it is refused. Its message must
    // still not quote 424242, because a secret of the wrong type is a secret all the same.
    writeText(file, nlohmann::json({{"ads_sdk_key", key}, {"ads_banner_unit", "unit_banner_77"},
                                    {"ads_rewarded_unit", 424242}, {"ads_fill", "oops"}})
                        .dump());
    Environment env = {{"PLAYHOUSE_ADS_INTERSTITIAL_UNIT", "unit_inter_88"}};
    Log log;
    ConfigLoad load = loadConfig({file, true, env, {}}, log);
    ASSERT_EQ(load.errors.size(), 2u); // the number unit id and the bad fill
    // The two faults do not stop the good settings, from the file or the environment, from being
    // loaded.
    EXPECT_EQ(load.config.adsSdkKey.reveal(), key);
    EXPECT_EQ(load.config.adsInterstitialUnit.reveal(), "unit_inter_88");

    // Joins the printed configuration and all log lines into one text, so a single search for each
    // secret covers both.
    std::string everything = toJson(load.config).dump();
    for (const std::string& line : log.lines()) everything += "\n" + line;
    for (const std::string& hidden : {key, std::string("unit_banner_77"), std::string("unit_inter_88"), std::string("424242")})
        EXPECT_EQ(everything.find(hidden), std::string::npos) << hidden << " leaked into: " << everything;
    // The key is still listed, with its value masked, so a reader of the dump can see that the
    // setting exists.
    EXPECT_EQ(toJson(load.config)["ads_sdk_key"], "<hidden>");
}

} // namespace
} // namespace stage

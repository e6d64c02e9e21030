#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>
#include <sys/wait.h>
#include <spawn.h>
#include <fcntl.h>
#include <unistd.h>
#include <csignal>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Runs the real program with arguments (no shell), capturing stderr into a file.
// Starts the real program with arguments (no shell), stderr into a file; 0 when it failed.
// `extraEnv` entries ("NAME=value") replace the inherited variables of the same name; a
// `workDir` is the program's working folder (where relative files of a replay go).
pid_t startProgram(const std::vector<std::string>& args, const fs::path& errFile,
                   const std::vector<std::string>& extraEnv = {}, const fs::path& workDir = {}) {
    std::vector<char*> argv;
    std::string bin = PLAYHOUSE_BINARY;
    argv.push_back(bin.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&fa, workDir.c_str());
    pid_t pid = 0;
    std::vector<std::string> envCopy = extraEnv;
    std::vector<char*> env;
    auto replaced = [&](const char* inherited) {
        for (const auto& e : extraEnv)
            if (std::string_view(inherited).starts_with(e.substr(0, e.find('=') + 1))) return true;
        return false;
    };
    for (char** e = environ; *e; ++e)
        if (!replaced(*e)) env.push_back(*e);
    for (auto& e : envCopy) env.push_back(e.data());
    env.push_back(nullptr);
    int rc = posix_spawn(&pid, bin.c_str(), &fa, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : 0;
}

int exitCodeOf(pid_t pid) {
    if (pid == 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int runProgram(const std::vector<std::string>& args, const fs::path& errFile, const fs::path& workDir = {}) {
    return exitCodeOf(startProgram(args, errFile, {}, workDir));
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Program : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("playhouse-program-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(Program, SameReplayGivesTheSameDumpByteForByte) {
    std::string replay = std::string(PLAYHOUSE_SOURCE_CONTENT_DIR) + "/replays/sample.json";
    for (const char* name : {"a.json", "b.json"})
        ASSERT_EQ(runProgram({"--headless", "--scene", "Sample", "--replay", replay, "--dump", (dir / name).string()}, dir / "err.txt"), 0)
            << slurp(dir / "err.txt");
    std::string a = slurp(dir / "a.json"), b = slurp(dir / "b.json");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    auto j = nlohmann::json::parse(a);
    EXPECT_EQ(j["scene"], "Sample");
    EXPECT_EQ(j["store"]["SampleCount"], 2);
    EXPECT_EQ(j["log"].back(), "Sample counter is 2");
    auto counter = std::find_if(j["objects"].begin(), j["objects"].end(), [](const auto& o) { return o["path"] == "Counter"; });
    ASSERT_NE(counter, j["objects"].end());
    EXPECT_EQ((*counter)["components"][0]["fields"]["count"], 2);
}

// The way through the scenes from a fresh start: the same replay gives the same dump twice,
// reaches every one of the seven scenes along the house's ways (a dump on each arrival says
// where it is), takes a picture of each and ends back on the menu.
TEST_F(Program, NavigationReplayIsRepeatableAndVisitsEveryScene) {
    std::string replay = std::string(PLAYHOUSE_SOURCE_CONTENT_DIR) + "/replays/navigation.json";
    for (const char* name : {"nav_a.json", "nav_b.json"})
        ASSERT_EQ(runProgram({"--headless", "--replay", replay, "--dump", (dir / name).string()}, dir / "err.txt", dir), 0)
            << slurp(dir / "err.txt");
    std::string a = slurp(dir / "nav_a.json"), b = slurp(dir / "nav_b.json");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_EQ(nlohmann::json::parse(a)["scene"], "0-Main Menu");
    const std::pair<const char*, const char*> arrivals[] = {
        {"nav_loading", "LoadingScene"}, {"nav_menu", "0-Main Menu"},    {"nav_front", "1-Front Side"},
        {"nav_left", "2-Left Side"},     {"nav_back", "3-Back Side"},    {"nav_lounge", "4-Lounge"},
        {"nav_front_again", "1-Front Side"}, {"nav_bedroom", "5-Bedroom"}, {"nav_lounge_again", "4-Lounge"},
        {"nav_menu_again", "0-Main Menu"},
    };
    for (const auto& [shot, scene] : arrivals) {
        SCOPED_TRACE(shot);
        EXPECT_TRUE(fs::exists(dir / (std::string(shot) + ".png")));
        const std::string dump = slurp(dir / (std::string(shot) + ".json"));
        ASSERT_FALSE(dump.empty());
        EXPECT_EQ(nlohmann::json::parse(dump)["scene"], scene);
    }
    EXPECT_TRUE(fs::exists(dir / "nav_lounge_settings.png"));
}

TEST_F(Program, BrokenSceneFileNamesTheFileAndPathAndFails) {
    fs::path scene = dir / "broken.json";
    std::ofstream(scene) << R"({"objects": [{"name": "A", "components": [{"type": "SampleCounter", "spinSpeed": "fast"}]}]})";
    EXPECT_EQ(runProgram({"--headless", "--scene", scene.string(), "--frames", "1"}, dir / "err.txt"), 1);
    std::string err = slurp(dir / "err.txt");
    EXPECT_NE(err.find(scene.string() + ": /objects/0/components/0/spinSpeed: expected a number"), std::string::npos) << err;
}

TEST_F(Program, BrokenReplayNamesTheStep) {
    fs::path replay = dir / "r.json";
    std::ofstream(replay) << R"({"steps": [{"frames": 1}, {"tuoch": "down"}]})";
    EXPECT_EQ(runProgram({"--headless", "--scene", "Sample", "--replay", replay.string()}, dir / "err.txt"), 2);
    EXPECT_NE(slurp(dir / "err.txt").find(replay.string() + ": /steps/1: unknown step"), std::string::npos);
}

// A headless run echoes no log, yet a bad setting is the user's own fault to mend: it is told
// on stderr, and the run goes on with the value the lower sources give.
TEST_F(Program, HeadlessRunTellsBadSettingsOnStderr) {
    fs::path settings = dir / "settings.json";
    std::ofstream(settings) << R"({"ads_fill": 5})";
    EXPECT_EQ(runProgram({"--headless", "--scene", "Sample", "--frames", "1", "--settings", settings.string(), "--set", "nope=1"},
                         dir / "err.txt"), 0);
    std::string err = slurp(dir / "err.txt");
    EXPECT_NE(err.find("Settings file " + settings.string() + ", key \"ads_fill\": 5 is not a number from 0 to 1; ignored"),
              std::string::npos) << err;
    EXPECT_NE(err.find("Command-line setting \"nope\": unknown key; ignored"), std::string::npos) << err;
}

TEST_F(Program, StoreSurvivesRunsInTheDataFolder) {
    std::string replay = std::string(PLAYHOUSE_SOURCE_CONTENT_DIR) + "/replays/sample.json";
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(runProgram({"--headless", "--scene", "Sample", "--replay", replay, "--data-dir", (dir / "data").string(),
                              "--dump", (dir / "d.json").string()}, dir / "err.txt"), 0);
    EXPECT_EQ(nlohmann::json::parse(slurp(dir / "d.json"))["store"]["SampleCount"], 4);
}

// A window plays until it is closed; its --dump is written then, and the options that only
// a scripted run understands are refused instead of ignored. (The test environment's video
// driver is the offscreen one, so the "window" needs no display; SIGTERM closes it as a quit.)
TEST_F(Program, WindowWritesItsDumpWhenClosedAndRefusesScriptedOptions) {
    // A window run loads the system's graphics driver at run time; under the leak checker its
    // allocations, made and freed by a library no longer loaded at exit, would be reported as
    // ours. The check stays on for every other program run.
    pid_t pid = startProgram({"--scene", "Sample", "--mute", "--data-dir", (dir / "data").string(), "--dump",
                              (dir / "w.json").string()}, dir / "err.txt",
                             {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
    ASSERT_NE(pid, 0);
    ::usleep(1500 * 1000);
    ::kill(pid, SIGTERM);
    EXPECT_EQ(exitCodeOf(pid), 0) << slurp(dir / "err.txt");
    ASSERT_TRUE(fs::exists(dir / "w.json")) << slurp(dir / "err.txt");
    EXPECT_EQ(nlohmann::json::parse(slurp(dir / "w.json"))["scene"], "Sample");

    for (const char* option : {"--replay", "--frames"}) {
        EXPECT_EQ(runProgram({"--scene", "Sample", option, "3"}, dir / "err.txt"), 2) << option;
        EXPECT_NE(slurp(dir / "err.txt").find(std::string(option) + " plays only with --headless"), std::string::npos);
    }
}

// --verbose traces every sound started, next to the log lines.
TEST_F(Program, VerboseListsTheSoundsStarted) {
    std::string replay = std::string(PLAYHOUSE_SOURCE_CONTENT_DIR) + "/replays/sample.json";
    ASSERT_EQ(runProgram({"--headless", "--verbose", "--scene", "Sample", "--replay", replay}, dir / "err.txt"), 0);
    EXPECT_NE(slurp(dir / "err.txt").find("sound: \""), std::string::npos) << slurp(dir / "err.txt");
}

} // namespace

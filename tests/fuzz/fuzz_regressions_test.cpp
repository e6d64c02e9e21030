#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "fuzz/targets.h"

namespace {

namespace fs = std::filesystem;

class FuzzRegressions : public ::testing::TestWithParam<const char*> {};

// Every input that once crashed a fuzz target, or failed one of its checks, runs through the
// same target again: a fault that comes back fails the ordinary suite, without clang.
TEST_P(FuzzRegressions, StillPass) {
    const fs::path dir = fs::path(PLAYHOUSE_FUZZ_REGRESSIONS) / GetParam();
    playhouse::fuzz::Target target = playhouse::fuzz::targetNamed(GetParam());
    ASSERT_TRUE(target);
    std::vector<fs::path> inputs;
    if (fs::is_directory(dir))
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file()) inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    for (const fs::path& input : inputs) {
        // A target that aborts ends this process: the last line on stderr names the input.
        std::fprintf(stderr, "replaying %s\n", input.c_str());
        std::ifstream in(input, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        target(bytes.str());
    }
    RecordProperty("inputs", static_cast<int>(inputs.size()));
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressions,
                         ::testing::Values("scene", "replay", "store", "settings", "clip", "recipe", "project"));

} // namespace

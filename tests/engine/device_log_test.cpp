// The engine log stays bounded in long play and says once-only lines once.
#include <gtest/gtest.h>

#include <string>

#include "engine/device/log.h"

namespace {

TEST(DeviceLog, KeepsTheLatestLinesAndCountsTheRest) {
    stage::Log log;
    const std::size_t total = 3 * stage::Log::kKeptLines + 17;
    for (std::size_t i = 0; i < total; ++i) log.write("line " + std::to_string(i));

    const auto& kept = log.lines();
    ASSERT_GE(kept.size(), stage::Log::kKeptLines);
    EXPECT_LT(kept.size(), 2 * stage::Log::kKeptLines);
    EXPECT_EQ(log.written(), total);
    EXPECT_EQ(log.dropped() + kept.size(), total);
    // The kept lines are the latest ones, oldest first, none missing in between.
    for (std::size_t k = 0; k < kept.size(); ++k)
        ASSERT_EQ(kept[k], "line " + std::to_string(total - kept.size() + k));
}

TEST(DeviceLog, WriteOnceSaysALineOncePerRun) {
    stage::Log log;
    EXPECT_TRUE(log.writeOnce("missing thing"));
    EXPECT_FALSE(log.writeOnce("missing thing"));
    log.write("missing thing");  // an ordinary write is never suppressed
    EXPECT_EQ(log.lines().size(), 2u);

    // Forgetting the kept lines does not make a once-only line due again.
    log.clear();
    EXPECT_FALSE(log.writeOnce("missing thing"));
    EXPECT_TRUE(log.lines().empty());

    // Once-only lines are remembered even after they left the kept lines.
    for (std::size_t i = 0; i < 2 * stage::Log::kKeptLines; ++i) log.write("filler");
    EXPECT_FALSE(log.writeOnce("missing thing"));
    EXPECT_FALSE(log.contains("missing thing"));
}

} // namespace

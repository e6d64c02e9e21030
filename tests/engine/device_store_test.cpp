/*
 * Exercises the integer key-value store that keeps its contents in a JSON file, from plain round
 * trips to damaged files, blocked writes and a writer process that is killed. The usual path is to
 * open a file in a fresh temporary folder, set values, then open the same path again with a second
 * log and compare what came back. Opening yields the store together with an optional error whose
 * text also goes to the log, so counting log lines shows that a fault is reported once. Values
 * reach the disk during set itself, so the tests reopen without a save or close call.
 */
#include <climits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/device/store.h"
#include "tests/engine/device_temp_dir.h"

namespace stage {
namespace {

// The keys stress JSON escaping, UTF-8 and length, with an empty key and one holding a NUL byte
// among them, and the values reach both ends of int. The folders sub/folder do not exist
// beforehand, so saving has to create them as well.
TEST(PersistentStore, AwkwardKeysSurviveReopening) {
    TempDir dir;
    const std::filesystem::path file = dir / "sub/folder/store.json";
    const std::map<std::string, int> values = {
        {"", 1},
        {"DisableAds", INT_MAX},
        {"Drum isForHiddenGame", INT_MIN},
        {"say \"hi\"", -1},
        {"slash/back\\slash", 0},
        {"new\nline\ttab\r", 42},
        {"\xc3\xbc" "n" "\xc3\xaf" "c" "\xc3\xb8" "de \xf0\x9f\x8e\x88", 7},
        {"{\"a\":[1,2]}", 8},
        {std::string(1000, 'k'), 9},
        {std::string("nul\0inside", 10), 10},
    };
    {
        // The scope ends this store's life before the file is opened again, so the checks after it
        // see what reached the disk and not what was held in memory.
        Log log;
        auto opened = PersistentStore::open(file, log);
        ASSERT_FALSE(opened.error) << *opened.error;
        EXPECT_EQ(opened.store.get("anything"), 0);
        // Flipping the lowest bit gives a different int without overflow: INT_MAX becomes INT_MAX
        // - 1 and 0 becomes 1. The second pass must then replace each entry, not keep the first
        // one.
        for (const auto& [key, value] : values) opened.store.set(key, value ^ 1);  // an earlier, different value
        for (const auto& [key, value] : values) opened.store.set(key, value);
        opened.store.set("gone", 3);
        EXPECT_TRUE(opened.store.deleteKey("gone"));
        // The return value tells whether the key was there, so deleting the same key twice gives
        // true, then false.
        EXPECT_FALSE(opened.store.deleteKey("gone"));
        EXPECT_TRUE(log.lines().empty());
    }
    Log log;
    auto reopened = PersistentStore::open(file, log);
    ASSERT_FALSE(reopened.error) << *reopened.error;
    EXPECT_TRUE(log.lines().empty());
    std::vector<std::string> expectedKeys;
    // A std::map walks its keys in byte order, so the list built here also requires keys() to come
    // back sorted, with the empty key first.
    for (const auto& [key, value] : values) {
        EXPECT_TRUE(reopened.store.has(key)) << key;
        EXPECT_EQ(reopened.store.get(key), value) << key;
        expectedKeys.push_back(key);
    }
    EXPECT_EQ(reopened.store.keys(), expectedKeys);
    EXPECT_FALSE(reopened.store.has("gone"));
    EXPECT_EQ(reopened.store.get("missing"), 0);
    // The fallback applies to an absent key alone; a stored value wins over it, as the next check
    // shows.
    EXPECT_EQ(reopened.store.getOr("missing", -7), -7);
    EXPECT_EQ(reopened.store.getOr("DisableAds", -7), INT_MAX);
    // Saving goes through a temporary file beside the real one, and none may be left behind after
    // successful writes.
    EXPECT_FALSE(std::filesystem::exists(dir / "sub/folder/store.json.tmp"));
}

// A default-constructed store has no file behind it. Reading an absent key gives 0 but does not
// create an entry, so get and has must be asked separately to tell a stored 0 from nothing.
TEST(PersistentStore, InMemoryStoreKeepsValuesWithoutAFile) {
    PersistentStore store;
    EXPECT_TRUE(store.inMemory());
    EXPECT_EQ(store.get("AdsPopUp"), 0);
    EXPECT_FALSE(store.has("AdsPopUp"));
    store.set("AdsPopUp", 1);
    EXPECT_TRUE(store.has("AdsPopUp"));
    EXPECT_EQ(store.get("AdsPopUp"), 1);
    EXPECT_EQ(store.toJson(), nlohmann::json({{"AdsPopUp", 1}}));
}

struct CorruptCase {
    const char* name;
    std::string contents;
    std::string place; // part of the report that locates the fault
};

// The cases fall into two groups: text that does not parse is located by line and column, while
// valid JSON of the wrong shape is located by key. For the cut-short case the second line holds
// six characters, so the parser runs out at column 7. The value 4294967296 is 2 to the 32nd and
// would wrap to 0 if it were narrowed to a 32-bit int without a range check.
TEST(PersistentStore, CorruptFileIsKeptAsideReportedOnceAndPlayGoesOn) {
    const std::vector<CorruptCase> cases = {
        {"empty file", "", "line 1, column 1"},
        {"cut short", "{\"a\": 1,\n \"b\": ", "line 2, column 7"},
        {"not json", "DisableAds=1", "line 1, column 1"},
        {"top level array", "[1, 2]", "top level: expected an object of integers, found array"},
        {"string value", "{\"a\": 1, \"b\\\"q\": \"1\"}", "at key \"b\\\"q\": expected an integer, found string"},
        {"fraction", "{\"a\": 1.5}", "at key \"a\": expected an integer, found number"},
        {"too large", "{\"a\": 4294967296}", "at key \"a\": 4294967296 is outside the integer range"},
        {"too small", "{\"a\": -2147483649}", "at key \"a\": -2147483649 is outside the integer range"},
        {"nested", "{\"a\": {\"b\": 1}}", "at key \"a\": expected an integer, found object"},
    };
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir / "store.json";
        const auto aside = dir / "store.json.corrupt-1";
        writeText(file, c.contents);

        Log log;
        auto opened = PersistentStore::open(file, log);
        ASSERT_TRUE(opened.error);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0], *opened.error);
        const std::string& line = log.lines()[0];
        EXPECT_NE(line.find("Store file " + file.string() + " is corrupt"), std::string::npos) << line;
        EXPECT_NE(line.find(c.place), std::string::npos) << line;
        EXPECT_NE(line.find("kept as " + aside.string() + "; starting empty"), std::string::npos) << line;
        EXPECT_EQ(readText(aside), c.contents);
        // Nothing is salvaged from a corrupt file: several cases hold a valid entry for "a" before
        // the faulty one, and it must not show up either.
        EXPECT_TRUE(opened.store.keys().empty());
        EXPECT_EQ(opened.store.get("a"), 0);

        // The damaged file was moved aside, so the first set writes a new one at the original
        // path. The second open must find it valid and must leave the copy untouched.
        opened.store.set("a", 5);
        EXPECT_EQ(log.lines().size(), 1u);
        Log again;
        auto reopened = PersistentStore::open(file, again);
        EXPECT_FALSE(reopened.error);
        EXPECT_EQ(reopened.store.get("a"), 5);
        EXPECT_EQ(readText(aside), c.contents);
    }
}

TEST(PersistentStore, EarlierCorruptCopiesAreNeverOverwritten) {
    TempDir dir;
    const auto file = dir / "store.json";
    // The first suffix is already taken, so the new copy has to move on to corrupt-2 instead of
    // replacing the older evidence.
    writeText(dir / "store.json.corrupt-1", "first");
    writeText(file, "second");
    Log log;
    auto opened = PersistentStore::open(file, log);
    ASSERT_TRUE(opened.error);
    EXPECT_NE(opened.error->find("kept as " + (dir / "store.json.corrupt-2").string()), std::string::npos);
    EXPECT_EQ(readText(dir / "store.json.corrupt-1"), "first");
    EXPECT_EQ(readText(dir / "store.json.corrupt-2"), "second");
}

// Unlike corrupt contents, a path that cannot be read is not moved aside. The store drops to
// memory alone, so later sets neither touch the path nor add log lines.
TEST(PersistentStore, UnreadableFileIsLeftAloneAndTheRunKeepsValuesInMemory) {
    TempDir dir;
    const auto file = dir / "store.json";
    std::filesystem::create_directory(file); // a folder where the file should be
    Log log;
    auto opened = PersistentStore::open(file, log);
    ASSERT_TRUE(opened.error);
    EXPECT_NE(opened.error->find("Store file " + file.string() + " cannot be read"), std::string::npos) << *opened.error;
    EXPECT_TRUE(opened.store.inMemory());
    opened.store.set("a", 1);
    EXPECT_EQ(opened.store.get("a"), 1);
    EXPECT_TRUE(std::filesystem::is_directory(file));
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(PersistentStore, FailedWriteKeepsValueReportsOnceAndLeavesFileIntact) {
    TempDir dir;
    const auto file = dir / "store.json";
    // The store goes on reporting to the log given at open, as the failed saves below show, so the
    // log is declared first and outlives it.
    Log log;
    auto opened = PersistentStore::open(file, log);
    PersistentStore& store = opened.store;
    store.set("a", 1);
    const std::string before = readText(file);

    std::filesystem::create_directory(dir / "store.json.tmp"); // blocks the temporary file
    // Both sets fail to save, yet the values change in memory and one line is logged for the two.
    // The file still holds the state from before, because the failure happens at the temporary
    // file.
    store.set("a", 2);
    store.set("b", 3);
    EXPECT_EQ(store.get("a"), 2);
    EXPECT_EQ(store.get("b"), 3);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Store file " + file.string() + " was not saved"), std::string::npos) << log.lines()[0];
    EXPECT_EQ(readText(file), before);

    std::filesystem::remove(dir / "store.json.tmp");
    // Each save writes the whole store, so the first one that succeeds also brings "b" to disk,
    // although its own save had failed.
    store.set("a", 4);
    Log again;
    auto reopened = PersistentStore::open(file, again);
    EXPECT_EQ(reopened.store.get("a"), 4);
    EXPECT_EQ(reopened.store.get("b"), 3);
}

TEST(PersistentStore, KeyThatIsNotUtf8LivesForTheRunOnly) {
    TempDir dir;
    const auto file = dir / "store.json";
    const std::string bad = "bad\xff";
    Log log;
    {
        auto opened = PersistentStore::open(file, log);
        opened.store.set(bad, 1);
        opened.store.set("good", 2);
        EXPECT_EQ(opened.store.get(bad), 1);
        // The byte ff cannot occur in UTF-8, so the JSON view shows the replacement character
        // U+FFFD in its place, while get still finds the value under the original bytes.
        EXPECT_EQ(opened.store.toJson(), nlohmann::json({{"bad\xef\xbf\xbd", 1}, {"good", 2}}));
    }
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "Store key \"bad\xef\xbf\xbd\" is not valid UTF-8; it is kept for this run only");
    Log again;
    auto reopened = PersistentStore::open(file, again);
    EXPECT_FALSE(reopened.error);
    EXPECT_EQ(reopened.store.keys(), std::vector<std::string>{"good"});
}

// The writer sets k0..k7 in turn to 1, 2, 3, ... and acknowledges each value on a pipe
// once `set` has returned. After a SIGKILL at a random moment the file must parse and
// hold the state after the last acknowledged value, or after the one in flight.
TEST(PersistentStore, KilledWriterLosesNoAcknowledgedValue) {
    constexpr int kKeys = 8;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    TempDir dir;
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const auto file = dir / ("round" + std::to_string(round)) / "store.json";
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // The child must leave through _exit: an ordinary return would run the TempDir destructor
        // in the child and delete the folder the parent still needs, and would carry on with the
        // remaining tests twice.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            Log log;
            auto opened = PersistentStore::open(file, log);
            for (int value = 1; value < 1000000; ++value) {
                opened.store.set("k" + std::to_string(value % kKeys), value);
                std::string ack = std::to_string(value) + "\n";
                if (write(fds[1], ack.data(), ack.size()) != static_cast<ssize_t>(ack.size())) _exit(2);
            }
            _exit(0);
        }
        // The parent has to close its copy of the write end, or the draining read after the kill
        // would wait forever instead of seeing end of file.
        close(fds[1]);

        std::string received;
        auto acked = [&] { return std::count(received.begin(), received.end(), '\n'); };
        // Between 1 and 40 acknowledgements are awaited, then up to 3 ms more pass, so the kill
        // lands at a different point of the write cycle in each round.
        const long wanted = 1 + rng() % 40;
        char buffer[4096];
        while (acked() < wanted) {
            ssize_t n = read(fds[0], buffer, sizeof buffer);
            ASSERT_GT(n, 0);
            received.append(buffer, static_cast<size_t>(n));
        }
        usleep(rng() % 3000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // This proves that the signal ended the child, and not a failed pipe write or the end of
        // its loop.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        // Acknowledgements written between the last read and the kill are still in the pipe;
        // without them lastAck would be too low and a correct file would look wrong.
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) received.append(buffer, static_cast<size_t>(n));
        close(fds[0]);

        int lastAck = 0;
        for (size_t at = 0, end; (end = received.find('\n', at)) != std::string::npos; at = end + 1) {
            int value = std::stoi(received.substr(at, end - at));
            ASSERT_EQ(value, lastAck + 1);
            lastAck = value;
        }
        // Each key holds the latest value with its remainder, so the last eight values make up the
        // state. After 10 these are 3 to 10, with k2 = 10 and k3 = 3; after 3 there are just k1 to
        // k3.
        auto stateAfter = [&](int last) {
            nlohmann::json state = nlohmann::json::object();
            for (int value = std::max(1, last - kKeys + 1); value <= last; ++value)
                state["k" + std::to_string(value % kKeys)] = value;
            return state;
        };

        Log log;
        auto reopened = PersistentStore::open(file, log);
        ASSERT_FALSE(reopened.error) << *reopened.error;
        nlohmann::json found = reopened.store.toJson();
        // The kill can fall after the file was replaced but before the acknowledgement was
        // written, so one value beyond lastAck is also correct.
        EXPECT_TRUE(found == stateAfter(lastAck) || found == stateAfter(lastAck + 1))
            << "last ack " << lastAck << ", found " << found.dump();
    }
}

// An XDG path that is null, empty or relative is passed over in favour of the home folder, and
// with neither available the result is an empty path.
TEST(PersistentStore, DefaultDataFolderFollowsXdgThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        std::filesystem::path expected;
    };
    const std::vector<Case> cases = {
        {"/data", "/home/kid", "/data/playhouse"},
        {nullptr, "/home/kid", "/home/kid/.local/share/playhouse"},
        {"", "/home/kid", "/home/kid/.local/share/playhouse"},
        {"relative/data", "/home/kid", "/home/kid/.local/share/playhouse"},
        {nullptr, nullptr, ""},
        {"", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(defaultDataDir(c.xdg, c.home), c.expected) << (c.xdg ? c.xdg : "null") << " " << (c.home ? c.home : "null");
}

} // namespace
} // namespace stage

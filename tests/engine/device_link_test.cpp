/*
 * Checks which links a Device agrees to open, how it hands them to a system opener, and what it
 * records for dumps. A link first has to match one of the two store forms with a well-formed app
 * identifier; a refused link adds one log line and goes into refusedLinks, an accepted one into
 * openedLinks. An opener program is started just in the test that enables one, and its output can
 * be read once reapOpeners has been called.
 */
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/device/device.h"
#include "engine/device/store_link.h"
#include "tests/engine/device_temp_dir.h"

namespace stage {
namespace {

// The store host given to each Device here that checks web links; an https link must name exactly
// this host, in upper or lower case.
constexpr const char* kHost = "store.example";

TEST(DeviceLinks, OnlyStoreLinksForAnAppIdentifierAreAccepted) {
    struct Case {
        std::string url;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"https://store.example/store/apps/details?id=com.playhouse.pretendplay", true},
        {"https://STORE.Example/store/apps/details?id=com.playhouse.pretendplay", true},
        {"market://details?id=com.playhouse.pretendplay", true},
        {"market://details?id=org.a_b.C9", true},
        {"http://store.example/store/apps/details?id=com.playhouse.pretendplay", false},
        {"ftp://store.example/store/apps/details?id=com.playhouse.pretendplay", false},
        {"javascript:alert(1)//store.example/store/apps/details?id=com.a.b", false},
        {"file:///etc/passwd", false},
        {"market://search?q=com.playhouse.pretendplay", false},
        {"market:details?id=com.playhouse.pretendplay", false},
        {"https://store.example/store/apps/details/more?id=com.playhouse.pretendplay", false},
        {"https://store.example/other/store/apps/details?id=com.playhouse.pretendplay", false},
        {"https://store.example/store/apps/details?id=com.playhouse.pretendplay&hl=en", false},
        {"https://store.example/store/apps/details?id=com.playhouse.pretendplay#top", false},
        {"https://store.example:8443/store/apps/details?id=com.playhouse.pretendplay", false},
        {"https://kid@store.example/store/apps/details?id=com.playhouse.pretendplay", false},
        {"https://store.example.evil.org/store/apps/details?id=com.playhouse.pretendplay", false},
        {"https://evil.org/store/apps/details?id=com.playhouse.pretendplay", false},
        {"market://details?id=com.playhouse;rm -rf ~", false},
        {"market://details?id=com.a|b", false},
        {"market://details?id=com.$(reboot)", false},
        {"market://details?id=com.`id`", false},
        {"market://details?id=com.a b", false},
        {"market://details?id=com.a\nb", false},
        {"market://details?id=com.a%20b", false},
        {"market://details?id=1com.a", false},
        {"market://details?id=com._a", false},
        {"market://details?id=com..a", false},
        {"market://details?id=com.a.", false},
        {"market://details?id=single", false},
        {"market://details?id=", false},
        {"", false},
    };
    Log log;
    // One device serves the whole table, so its record builds up and can be compared with both
    // lists at the end, order included.
    Device device(log, "com.playhouse.pretendplay", kHost);
    std::vector<std::string> opened, refused;
    for (const Case& c : cases) {
        size_t before = log.lines().size();
        EXPECT_EQ(device.openLink(c.url), c.accepted) << c.url;
        (c.accepted ? opened : refused).push_back(c.url);
        if (c.accepted) {
            EXPECT_EQ(log.lines().size(), before) << c.url;
        } else {
            ASSERT_EQ(log.lines().size(), before + 1) << c.url;
            EXPECT_TRUE(log.lines().back().starts_with("Link " + quoteForLog(c.url) + " refused: ")) << log.lines().back();
            // One of the refused links contains a line break. It must be escaped in the log, or
            // one refusal would look like two lines.
            EXPECT_EQ(log.lines().back().find('\n'), std::string::npos);
        }
    }
    EXPECT_EQ(device.record().openedLinks, opened);
    EXPECT_EQ(device.record().refusedLinks, refused);
}

// The link builders and the check in openLink have to agree on the format. If one changes without
// the other, the program's own links would be refused.
TEST(DeviceLinks, BuiltLinksAreAccepted) {
    Log log;
    Device device(log, "org.kids.house", kHost);
    const std::string web = storeWebPageLink(device.storeWebHost(), device.appIdentifier());
    const std::string details = storeDetailsLink(device.appIdentifier());
    EXPECT_EQ(web, "https://store.example/store/apps/details?id=org.kids.house");
    EXPECT_EQ(details, "market://details?id=org.kids.house");
    EXPECT_TRUE(device.openLink(web));
    EXPECT_TRUE(device.openLink(details));
}

// The opener is a script that writes its argument count and arguments next to itself,
// which shows the link arriving as exactly one argument.
TEST(DeviceLinks, SystemOpenerGetsTheLinkAsItsOnlyArgument) {
    TempDir dir;
    const auto opener = dir / "opener";
    // "$#" is the argument count and "$0.out" puts the output beside the script, as opener.out. A
    // link split at a space or expanded by a shell would change the count or the text.
    writeText(opener, "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"$0.out\"\n");
    // Without the execute permission the system could not start the script.
    chmod(opener.c_str(), 0755);

    Log log;
    Device device(log, "com.playhouse.pretendplay", kHost);
    device.enableSystemOpener(opener.string());
    EXPECT_FALSE(device.openLink("market://details?id=com.a;touch${IFS}x"));
    const std::string link = "market://details?id=com.playhouse.pretendplay";
    EXPECT_TRUE(device.openLink(link));
    // The script runs as a process of its own, so this call has to come before its output is read.
    device.reapOpeners(true);
    EXPECT_EQ(readText(dir / "opener.out"), "1\n" + link + "\n");

    // A program that cannot be started does not turn an accepted link into a refused one: openLink
    // still returns true and the failure is one log line.
    device.enableSystemOpener((dir / "no-such-opener").string());
    // Drops the line from the refusal above, so the count of one below belongs to the failed
    // start.
    log.clear();
    EXPECT_TRUE(device.openLink(link));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.lines()[0].starts_with("Link \"" + link + "\" could not be opened")) << log.lines()[0];
    // The good link was accepted twice, once with each opener. The refused link is not counted.
    EXPECT_EQ(device.record().openedLinks.size(), 2u);
}

TEST(Device, RequestsAreRecordedForDumps) {
    Log log;
    Config config;
    config.appId = "org.kids.house";
    // Without network in the configuration the device starts as unreachable; the setter below can
    // change that while running.
    config.network = false;
    Device device(log, config);
    EXPECT_EQ(device.appIdentifier(), "org.kids.house");
    EXPECT_EQ(device.networkReachability(), NetworkReachability::None);
    device.setNetworkReachability(NetworkReachability::Any);
    EXPECT_EQ(device.networkReachability(), NetworkReachability::Any);

    EXPECT_FALSE(device.quitRequested());
    device.vibrate();
    device.vibrate();
    // The calls are not nested or paired. The last one decides the state, here true, and each call
    // adds to the count, here 3.
    device.keepAwake(true);
    device.keepAwake(false);
    device.keepAwake(true);
    device.quit();
    EXPECT_TRUE(device.quitRequested());
    // The byte 0xff is not valid UTF-8, and nlohmann's dump throws on such text by default. The
    // record therefore has to show it as the replacement character U+FFFD.
    device.openLink("file:///x\xff");

    EXPECT_EQ(device.toJson(), nlohmann::json::parse(R"({
        "app_id": "org.kids.house", "network": "any", "opened_links": [],
        "refused_links": ["file:///x\ufffd"], "vibrations": 2, "keep_awake": true,
        "keep_awake_requests": 3, "quit_requested": true})"));
}

} // namespace
} // namespace stage

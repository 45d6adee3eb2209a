/*
 * Captures standard output to pin the shape of a log line, its length limit, forwarding and the
 * on/off switch, then checks the limit of StringUtils::format. The forwarder and the switch are
 * global, so a test that changes them must put them back.
 */
#include "tern/base/Log.h"

#include <gtest/gtest.h>

#include <string>

using namespace tern;

namespace {
std::string captureLog(const std::string& text) {
    testing::internal::CaptureStdout();
    log("%s", text.c_str());
    return testing::internal::GetCapturedStdout();
}

// The forwarder is a plain function pointer and cannot capture, so the text collects here; tests
// clear it first.
std::string s_forwarded;
void forwardToString(const char* line) { s_forwarded += line; }
}  // namespace

TEST(Log, WritesOneLineCutAt16380Characters) {
    struct Case {
        size_t length;
        size_t expected;
    };
    for (Case c : {Case{0, 0}, Case{5, 5}, Case{16380, 16380}, Case{16381, 16380}, Case{20000, 16380}}) {
        std::string out = captureLog(std::string(c.length, 'x'));
        // The added line feed is outside the limit: 16381 characters come out as 16380 plus one.
        ASSERT_EQ(out.size(), c.expected + 1) << "length " << c.length;
        EXPECT_EQ(out.back(), '\n');
        EXPECT_EQ(out.find('\n'), c.expected);
    }
}

TEST(Log, FormatEndingInLineFeedGivesEmptyLineAndTNLogMatches) {
    testing::internal::CaptureStdout();
    // The format's own line feed is kept and another is added, hence the empty line.
    log("a%d\n", 1);
    TNLog("a%d\n", 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "a1\n\na1\n\n");
}

TEST(Log, ForwardsTheLineWithItsLineFeed) {
    s_forwarded.clear();
    setLogForwarder(forwardToString);
    testing::internal::CaptureStdout();
    log("hello %s", "console");
    testing::internal::GetCapturedStdout();
    setLogForwarder(nullptr);
    log("not forwarded");
    EXPECT_EQ(s_forwarded, "hello console\n");
}

TEST(Log, OffWritesAndForwardsNothingUntilOnAgain) {
    s_forwarded.clear();
    setLogForwarder(forwardToString);
    testing::internal::CaptureStdout();
    setLogEnabled(false);
    EXPECT_FALSE(isLogEnabled());
    log("muted %d", 1);
    TNLog("muted %d", 2);
    setLogEnabled(true);
    log("heard");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "heard\n");
    setLogForwarder(nullptr);
    EXPECT_EQ(s_forwarded, "heard\n");
}

TEST(StringUtilsFormat, FormatsAndCutsAt102399Characters) {
    EXPECT_EQ(StringUtils::format("%s-%03d", "frame", 7), "frame-007");
    EXPECT_EQ(StringUtils::format("%s", ""), "");
    std::string big(102399, 'y');
    EXPECT_EQ(StringUtils::format("%s", big.c_str()), big);
    // The z would be character 102400, so it is the one cut.
    EXPECT_EQ(StringUtils::format("%sz", big.c_str()), big);
}

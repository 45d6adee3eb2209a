// Headless: the one line a second on what the host dropped of its clients' requests.
#include "game/net/DroppedRequests.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"

// Drops in frame after frame write a line at most once a second on the game's clock, the next one
// telling what was held back meanwhile; a second without drops writes none, and a clock set back
// does not silence the line.
TEST(DroppedRequests, OneLineASecondTellsWhatWasHeldBack) {
    struct Step {
        int64_t atMs;
        size_t pastFrame;
        const char* line;  // a part of the line written, or null for none
    };
    const Step steps[] = {
        {0, 3, "3 past the 256 of a frame"},
        {500, 4, nullptr},
        {999, 5, nullptr},
        {1000, 1, "10 past the 256 of a frame"},
        {1500, 0, nullptr},
        {2100, 2, "2 past the 256 of a frame"},
        {2200, 6, nullptr},
        {900, 7, "13 past the 256 of a frame"},
    };
    tern::test::LogCapture log;
    DroppedRequests dropped;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.atMs);
        log.clear();
        dropped.add("2", step.pastFrame, 0, 0);
        dropped.report(step.atMs, 256);
        if (step.line == nullptr) {
            EXPECT_EQ(log.count("requests dropped"), 0);
        } else {
            EXPECT_EQ(log.count("requests dropped from 1 clients, "), 1);
            EXPECT_EQ(log.count(step.line), 1) << log.text();
        }
    }
}

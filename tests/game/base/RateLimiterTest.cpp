// The one limiter every peer gate draws on: a token bucket and a one-second rate window, on a clock the
// test holds.
#include <gtest/gtest.h>

#include <vector>

#include "game/base/RateLimiter.h"

namespace {

using namespace std::chrono_literals;
const LimiterClock::time_point kStart{1000s};

TEST(TokenBucket, TakesAllOrNothingAndRefillsUpToItsBurst) {
    struct Take {
        std::chrono::milliseconds at;
        double cost;
        bool taken;
        double levelAfter;
    };
    // 10 a second, 20 at once.
    const std::vector<Take> steps = {
        {0ms, 15, true, 5},     // starts full
        {0ms, 6, false, 5},     // refused: nothing taken
        {100ms, 6, true, 0},    // a tenth of a second brings one
        {10s, 0, true, 20},     // a long idle fills it no further than the burst
        {10s, 21, false, 20},   // more than the burst never passes
        {9s, 10, true, 10},     // a clock set back refills nothing
        {9500ms, 5, true, 10},  // and counts from where it was set back to
    };
    TokenBucket bucket(10, 20);
    for (const Take& step : steps) {
        SCOPED_TRACE(step.at.count());
        EXPECT_EQ(bucket.take(step.cost, kStart + step.at), step.taken);
        EXPECT_DOUBLE_EQ(bucket.level(kStart + step.at), step.levelAfter);
    }
}

TEST(TokenBucket, ANewRateKeepsTheLevelUpToItsBurst) {
    TokenBucket bucket(10, 20);
    ASSERT_TRUE(bucket.take(5, kStart));
    bucket.setRate(1, 8);
    EXPECT_DOUBLE_EQ(bucket.level(kStart), 8);
    EXPECT_FALSE(bucket.has(9, kStart + 1s));
    EXPECT_TRUE(bucket.has(8, kStart + 1s));
}

TEST(RateWindow, PassesSoManyASecondAndTellsTheNextPassHowManyWereHeld) {
    RateWindow window(2);
    uint64_t held = 99;
    EXPECT_TRUE(window.pass(held, kStart));
    EXPECT_EQ(held, 0u);
    EXPECT_TRUE(window.pass(held, kStart + 10ms));
    EXPECT_TRUE(window.spent(kStart + 20ms));
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(window.pass(held, kStart + 500ms));
    EXPECT_TRUE(window.pass(held, kStart + 1s));
    EXPECT_EQ(held, 5u);
    // A clock set back opens a window at once rather than never.
    EXPECT_TRUE(window.pass(held, kStart - 1h));
    EXPECT_FALSE(window.pass(held, kStart - 1h) && window.pass(held, kStart - 1h));
    EXPECT_EQ(window.takeHeld(), 1u);
    EXPECT_EQ(window.takeHeld(), 0u);
}

}  // namespace

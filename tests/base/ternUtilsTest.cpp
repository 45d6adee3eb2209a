/*
 * Pins down number parsing, rounding up to a power of two and the agreement of two clocks, with
 * null, empty and negative input among the cases.
 */
#include "tern/base/ternUtils.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace tern;

TEST(Utils, AtofCutsTheFractionAndKeepsTheExponent) {
    struct Case {
        const char* text;
        double expected;
    };
    // Digits after the seventh decimal are cut, not rounded: 1.123456789 gives 1.1234567, where
    // rounding would give 1.1234568.
    const Case cases[] = {
        {"2.5", 2.5},
        {"1.123456789", 1.1234567},
        {"12", 12.0},
        {"1.5e3", 1500.0},
        {"1.00000001e5", 100000.0},
        {"1.123456789e2", 112.34567},
        {"  -3.25xyz", -3.25},
        {"abc", 0.0},
        {"", 0.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(utils::atof(c.text), c.expected) << c.text;
    EXPECT_EQ(utils::atof(nullptr), 0.0);
}

TEST(Utils, NextPowerOfTwo) {
    const int cases[][2] = {{-5, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 4}, {1023, 1024}, {1024, 1024}, {1025, 2048}};
    for (const auto& c : cases) EXPECT_EQ(tnNextPOT(c[0]), c[1]) << c[0];
}

TEST(Utils, MillisecondsFollowSeconds) {
    double seconds = utils::gettime();
    int64_t ms = utils::getTimeInMilliseconds();
    // The clocks are read one after the other, so they may differ slightly.
    EXPECT_NEAR(double(ms) / 1000.0, seconds, 5.0);
}

/*
 * Checks the range, spread and seeding of the random helpers. The range tests sample many draws,
 * while the seed test compares first draws with freshly seeded generators.
 */
#include "tern/base/Random.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>

#include "support/EachTestAlone.h"

using namespace tern;

TEST(Random, IntegerDrawsStayInTheClosedRange) {
    struct Case {
        int low;
        int high;
    };
    // The last pair covers all of int, where high - low is 4294967295 and does not fit in an int.
    for (Case c : {Case{5, 5}, Case{0, 1}, Case{-3, 3}, Case{0, 2147483647}, Case{-2147483647 - 1, 2147483647}}) {
        for (int i = 0; i < 2000; ++i) {
            int v = random(c.low, c.high);
            ASSERT_GE(v, c.low);
            ASSERT_LE(v, c.high);
        }
    }
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) seen.insert(RandomHelper::random_int(0, 1));
    EXPECT_EQ(seen, (std::set<int>{0, 1}));
    for (int i = 0; i < 50; ++i) EXPECT_EQ(random(5, 5), 5);
}

TEST(Random, WholeNonNegativeRangeIsReached) {
    // With 4000 draws over [0, 2^31), each quarter of the range is hit; a truncated range would miss the top.
    std::set<int> quarters;
    // The shift divides by 2^29, so 0 to 2147483647 falls into the values 0 to 3.
    for (int i = 0; i < 4000; ++i) quarters.insert(random(0, 2147483647) >> 29);
    EXPECT_EQ(quarters, (std::set<int>{0, 1, 2, 3}));
}

TEST(Random, ReversedBoundsAreSwapped) {
    for (int i = 0; i < 100; ++i) {
        int v = random(3, -3);
        EXPECT_GE(v, -3);
        EXPECT_LE(v, 3);
    }
}

TEST(Random, EngineIsSharedAndUnitDrawsStayInZeroToOne) {
    EXPECT_EQ(&RandomHelper::getEngine(), &RandomHelper::getEngine());
    for (int i = 0; i < 10000; ++i) {
        float f = rand_0_1();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
}

TEST(Random, EachTestStartsFromTheTestSeed) {
    // Both draws must come before anything else uses the generators here; a single earlier draw
    // would shift the sequence and break the match.
    const auto engineFirst = RandomHelper::getEngine()();
    const int randFirst = std::rand();
    std::mt19937 seeded(test::kRandomSeed);
    EXPECT_EQ(engineFirst, seeded());
    std::srand(test::kRandomSeed);
    EXPECT_EQ(randFirst, std::rand());
}

// Headless: the game's clock, log prefix, random draws and settings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "game/base/Angles.h"
#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "game/base/NumberUtils.h"
#include "game/base/TimeUtil.h"
#include "game/base/WholeNumber.h"
#include "support/LogCapture.h"
#include "support/game/GameClock.h"

using game::test::GameClock;

TEST(TimeUtil, ServerClockIsTheLocalClockPlusTheOffset) {
    // The installed clock moves only when advanced, so the two readings in each subtraction below
    // see the same instant and the differences are exact.
    GameClock clock;
    struct Case {
        int64_t offset;
        int64_t ms;
        int64_t seconds;
    };
    // -1500 / 1000 truncates to -1: the server second is one less than the local one.
    const std::vector<Case> cases = {{0, 0, 0}, {40, 40, 0}, {-1500, -1500, -1}, {2999, 2999, 2}};
    for (const Case& c : cases) {
        TimeUtil::setServerTimeDiff(c.offset);
        EXPECT_EQ(TimeUtil::msNowServer() - TimeUtil::msNowLocal(), c.ms) << c.offset;
        // The offset is turned into seconds by itself and then added. With a clock on a whole
        // second, dividing the sum instead would give -2 for an offset of -1500, not -1.
        EXPECT_EQ(TimeUtil::secondsNowServer() - TimeUtil::secondsNowLocal(), c.seconds) << c.offset;
    }
    // The offset is static and outlives this test, so it is set back to zero. The checks below
    // also rely on it being zero.
    TimeUtil::setServerTimeDiff(0);
    const int64_t now = TimeUtil::secondsNowServer();
    // Both comparisons are strict: the current second is neither past nor future, and one second
    // either way decides it.
    EXPECT_FALSE(TimeUtil::isPast(now));
    EXPECT_FALSE(TimeUtil::isFuture(now));
    EXPECT_TRUE(TimeUtil::isPast(now - 1));
    EXPECT_TRUE(TimeUtil::isFuture(now + 1));
}

TEST(TimeUtil, FollowsTheInstalledClockAndRestoresTheWallClock) {
    {
        // The inner scope matters: the clock's destructor at its end puts the wall clock back,
        // which the last check reads.
        GameClock clock;
        EXPECT_EQ(TimeUtil::msNowLocal(), GameClock::kStartMs);
        clock.advance(250);
        EXPECT_EQ(TimeUtil::msNowLocal(), GameClock::kStartMs + 250);
    }
    EXPECT_GT(TimeUtil::msNowLocal(), GameClock::kStartMs);  // the wall clock is later than 2023
}

TEST(Angles, ShortestArcTurnsAtMostHalfACircle) {
    constexpr float turn = 2 * angles::kPiF;
    const struct {
        // The arc is the signed turn from a to b. From 6.2 to 0.2 the plain difference is -6.0,
        // more than half a circle, so a full turn is added and about 0.283 remains. The last row
        // starts beyond a full turn, where the difference of 0.1 needs no correction.
        float a, b, arc;
    } cases[] = {{0.0f, 1.0f, 1.0f},
                 {1.0f, 0.0f, -1.0f},
                 {0.1f, turn - 0.1f, -0.2f},
                 {turn - 0.1f, 0.1f, 0.2f},
                 {6.2f, 0.2f, 0.2f - 6.2f + turn},
                 {-3.0f, 3.0f, 6.0f - turn},
                 {12.6f, 12.7f, 0.1f}};
    for (const auto& c : cases) EXPECT_NEAR(angles::shortestArc(c.a, c.b), c.arc, 1e-5f) << c.a << " " << c.b;
}

// The heading's forms agree with the formula written out, bit for bit, in each caller's precision;
// the angle counts counter-clockwise from +x plus a turn, so a target straight above faces 450
// degrees and one below 270.
TEST(Angles, HeadingsKeepTheirCallersPrecision) {
    const struct {
        tern::Vec2 from, to;
        // Zero marks a row without a rounded expectation. The two slanted rows use it and are
        // checked only against the written-out formula.
        double wideDegrees;  // the expected heading, rounded
    } cases[] = {{{0.0f, 0.0f}, {1.0f, 0.0f}, 360.0},          {{0.0f, 0.0f}, {-1.0f, 0.0f}, 180.0},
                 {{0.0f, 0.0f}, {0.0f, -1.0f}, 270.0},         {{0.0f, 0.0f}, {0.0f, 1.0f}, 450.0},
                 {{1000.125f, 0.0003f}, {-7.5f, 811.0f}, 0.0}, {{333.3f, 12.7f}, {12.1f, -900.9f}, 0.0}};
    for (const auto& c : cases) {
        // The y difference is taken from minus to, but x is to minus from, which flips the angle's
        // sign before it is subtracted from the full turn. For a target straight above, atan2(-1,
        // 0) is -90 degrees, and 360 + 90 gives 450. Widening one operand first makes each
        // subtraction run in double.
        const double wide = std::atan2(double(c.from.y) - c.to.y, double(c.to.x) - c.from.x);
        EXPECT_EQ(angles::headingToWide(c.from, c.to), 2.0 * angles::kPi - wide);
        // Facing away is the same formula with half a turn less, so it differs from the heading by
        // exactly half a circle before rounding.
        EXPECT_EQ(angles::headingAwayWide(c.from, c.to), angles::kPi - wide);
        EXPECT_EQ(angles::headingTo(c.from, c.to),
                  2.0f * angles::kPiF - std::atan2(c.from.y - c.to.y, c.to.x - c.from.x));
        // Here the differences are taken in float and widened afterwards, so they carry float
        // rounding that the wide form avoids. With coordinates such as 1000.125 and 0.0003 the two
        // may differ in their last bits, which is why each has its own expected value.
        EXPECT_EQ(angles::heading(double(c.from.y - c.to.y), double(c.to.x - c.from.x)),
                  2.0 * angles::kPi - std::atan2(double(c.from.y - c.to.y), double(c.to.x - c.from.x)));
        if (c.wideDegrees != 0.0) {
            EXPECT_NEAR(angles::radToDeg(angles::headingToWide(c.from, c.to)), c.wideDegrees, 1e-9);
            EXPECT_NEAR(angles::headingTo(c.from, c.to) * angles::kDegPerRadF, float(c.wideDegrees), 1e-3f);
        }
    }
}

// The conversions multiply before they divide, as the callers always did.
TEST(Angles, DegreeConversionsMultiplyThenDivide) {
    for (double d : {0.0, 1.0, 45.0, 89.99, 123.456, 359.0, -720.5}) {
        EXPECT_EQ(angles::degToRad(d), d * angles::kPi / 180.0) << d;
        EXPECT_EQ(angles::radToDeg(angles::degToRad(d)), angles::degToRad(d) * 180.0 / angles::kPi) << d;
        EXPECT_EQ(angles::degToRadF(float(d)), float(d) * angles::kPiF / 180.0f) << d;
        // This form widens the float pi and then calculates in double, so its result differs
        // slightly from degToRad. Swapping one for the other would break the exact comparison.
        EXPECT_EQ(angles::degToRadByFloatPi(d), d * double(angles::kPiF) / 180.0) << d;
        // The round trip rounds several times, so it is compared with a tolerance, unlike the
        // exact checks above.
        EXPECT_NEAR(angles::radToDeg(angles::degToRad(d)), d, 1e-9) << d;
    }
}

TEST(GameLog, LinesBeginWithTheLocalTime) {
    GameClock clock;
    // The literal 042 in the expected prefix holds because the clock starts on a whole second:
    // advancing by 42 ms makes that the millisecond part.
    clock.advance(42);
    time_t seconds = time_t(clock.nowMs() / 1000);
    struct tm local = {};
    // The expected hour is worked out in the machine's own time zone, so the test does not depend
    // on where it runs.
    localtime_r(&seconds, &local);
    char expected[32];
    std::snprintf(expected, sizeof(expected), "%02d:%02d:%02d:042 | ", local.tm_hour, local.tm_min, local.tm_sec);
    EXPECT_EQ(gameLogPrefix(), expected);

    // Lifecycle lines are detail lines, so without this setting the capture would stay empty.
    setGameDetailLog(true);
    tern::test::LogCapture log;
    gameLogLifecycle("GlobalLevelModel", "constructor");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], std::string(expected) + "GlobalLevelModel - constructor\n");
}

// The detail lines (constructors and destructors among them) are written only while asked for; the
// others always.
TEST(GameLog, DetailLinesAreWrittenOnlyWhileTheSettingIsOn) {
    for (bool detail : {false, true}) {
        setGameDetailLog(detail);
        tern::test::LogCapture log;
        gameLog("plain %i", 1);
        gameDetailLog("detail %i", 2);
        gameLogLifecycle("Thing", "destructor");
        EXPECT_TRUE(log.contains("plain 1")) << detail;
        EXPECT_EQ(log.contains("detail 2"), detail);
        EXPECT_EQ(log.contains("Thing - destructor"), detail);
        // The capture is made anew in each round, so the count covers these three calls alone and
        // would show any extra line.
        EXPECT_EQ(log.lines().size(), detail ? 3u : 1u);
    }
}

TEST(NumberUtils, SeedMakesTheDrawsRepeatable) {
    // Each call goes on from wherever the shared generator stands, so two runs agree only when the
    // seed is set again before each.
    auto draws = [] {
        std::vector<float> values;
        for (int i = 0; i < 50; ++i) values.push_back(NumberUtils::fRand_0_1());
        return values;
    };
    NumberUtils::setSeed(7);
    std::vector<float> first = draws();
    NumberUtils::setSeed(7);
    EXPECT_EQ(draws(), first);
    for (float value : first) {
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
        // Steps of 1/100000.
        EXPECT_FLOAT_EQ(float(int(value * 100000.0f + 0.5f)) / 100000.0f, value);
    }
}

TEST(GameSettings, DerivedValuesTruncateTheSecondsTimes) {
    EXPECT_EQ(GameSettings::msDodgeTime(), 300);
    EXPECT_EQ(GameSettings::msFallTime(), 1500);
    EXPECT_TRUE(GameSettings::getTileSize().equals(tern::Size(64, 64)));
    EXPECT_EQ(GameSettings::startPlayerCharStartWeaponType(), WEAPON_NONE);
}

// The settings typed at a program's start go through it (their ranges are tried with their table,
// tests/native/platform/EnvironmentSettingsTest.cpp).
TEST(WholeNumber, OnlyAWholeNumberInRangeWithNothingAfterIt) {
    struct Case {
        const char* text;
        std::optional<long> value;
    };
    // All rows use the range 1 to 3600, so "0" and "3601" lie just outside its ends. The row of
    // twenty nines overflows 64 bits, while 9223372036854775807 still fits and is refused by the
    // range alone.
    const Case cases[] = {
        {"45", 45},
        {"1", 1},
        {"3600", 3600},
        {"0", std::nullopt},
        {"-5", std::nullopt},
        {"3601", std::nullopt},
        {"12x", std::nullopt},
        {"5 ", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {nullptr, std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"9223372036854775807", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(parseWholeNumber(c.text, 1, 3600), c.value);
    }
    // A minus sign is accepted when the range allows it; "-5" above is refused because it lies
    // below 1.
    EXPECT_EQ(parseWholeNumber("-3", -5, 5), -3);
}

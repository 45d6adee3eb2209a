/*
 * Pins the easing functions down numerically, calling each as a plain function of time with no
 * action or director involved. Tables of curve, input and expected value check hand-worked points,
 * while sweeps over many inputs check shape: rising without steps back, overshoot ranges and
 * finite results. Later tests cover inputs outside 0..1, unusable periods and rates, and custom
 * Bezier parameters. The last one checks that tweenTo picks the same function for a type as a
 * direct call would. The tests share no changing state, so they can run in any order.
 */
#include "tern/action/TweenFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace tern;
using namespace tern::tweenfunc;

namespace {

// The name does more than label failures: the monotonicity test picks the curves to skip, and one
// to start later, by this text.
struct Curve {
    const char* name;
    std::function<float(float)> f;
};

// Every curve with its parameter fixed, for the whole-curve checks.
std::vector<Curve> allCurves() {
    // Elastic curves need a period and the ease family a rate, so lambdas fix those to fit the
    // one-argument signature. A curve added here is covered by the monotonic and finite checks
    // without further work.
    return {
        {"linear", linear},
        {"sineEaseIn", sineEaseIn},
        {"sineEaseOut", sineEaseOut},
        {"sineEaseInOut", sineEaseInOut},
        {"quadEaseIn", quadEaseIn},
        {"quadEaseOut", quadEaseOut},
        {"quadEaseInOut", quadEaseInOut},
        {"cubicEaseIn", cubicEaseIn},
        {"cubicEaseOut", cubicEaseOut},
        {"cubicEaseInOut", cubicEaseInOut},
        {"quartEaseIn", quartEaseIn},
        {"quartEaseOut", quartEaseOut},
        {"quartEaseInOut", quartEaseInOut},
        {"quintEaseIn", quintEaseIn},
        {"quintEaseOut", quintEaseOut},
        {"quintEaseInOut", quintEaseInOut},
        {"expoEaseIn", expoEaseIn},
        {"expoEaseOut", expoEaseOut},
        {"expoEaseInOut", expoEaseInOut},
        {"circEaseIn", circEaseIn},
        {"circEaseOut", circEaseOut},
        {"circEaseInOut", circEaseInOut},
        {"elasticEaseIn", [](float t) { return elasticEaseIn(t, 0.3f); }},
        {"elasticEaseOut", [](float t) { return elasticEaseOut(t, 0.3f); }},
        {"elasticEaseInOut", [](float t) { return elasticEaseInOut(t, 0.3f); }},
        {"backEaseIn", backEaseIn},
        {"backEaseOut", backEaseOut},
        {"backEaseInOut", backEaseInOut},
        {"bounceEaseIn", bounceEaseIn},
        {"bounceEaseOut", bounceEaseOut},
        {"bounceEaseInOut", bounceEaseInOut},
        {"easeIn 2", [](float t) { return easeIn(t, 2); }},
        {"easeOut 2", [](float t) { return easeOut(t, 2); }},
        {"easeInOut 2", [](float t) { return easeInOut(t, 2); }},
        {"quadraticIn", quadraticIn},
        {"quadraticOut", quadraticOut},
        {"quadraticInOut", quadraticInOut},
    };
}

}  // namespace

TEST(TweenFunction, CurvesAtStartMiddleAndEnd) {
    // Values worked out by hand from each formula.
    struct Case {
        const char* name;
        std::function<float(float)> f;
        // Expected results at t = 0, 0.5 and 1. The outer two are not 0 and 1 for every curve, as
        // the expo rows show.
        float at0, atHalf, at1;
    };
    // Some rows worked out: expoEaseIn at 0.5 is 2^-5 - 0.001 = 0.03025, and the same offset
    // leaves 0.999 at 1. elasticEaseOut at 0.5 is 1 + 2^-5 * sin(150 degrees) = 1.015625.
    // bounceEaseIn is 1 minus bounceEaseOut at the mirrored time, so 1 - 0.765625 = 0.234375.
    // "easeOut 2" takes the root, 0.5^(1/2) = 0.7071, and so is not the mirror image of "easeIn
    // 2", unlike quadEaseOut with its 0.75.
    const Case cases[] = {
        {"linear", linear, 0, 0.5f, 1},
        {"sineEaseIn", sineEaseIn, 0, 0.29289323f, 1},
        {"sineEaseOut", sineEaseOut, 0, 0.70710677f, 1},
        {"sineEaseInOut", sineEaseInOut, 0, 0.5f, 1},
        {"quadEaseIn", quadEaseIn, 0, 0.25f, 1},
        {"quadEaseOut", quadEaseOut, 0, 0.75f, 1},
        {"quadEaseInOut", quadEaseInOut, 0, 0.5f, 1},
        {"cubicEaseIn", cubicEaseIn, 0, 0.125f, 1},
        {"cubicEaseOut", cubicEaseOut, 0, 0.875f, 1},
        {"cubicEaseInOut", cubicEaseInOut, 0, 0.5f, 1},
        {"quartEaseIn", quartEaseIn, 0, 0.0625f, 1},
        {"quartEaseOut", quartEaseOut, 0, 0.9375f, 1},
        {"quartEaseInOut", quartEaseInOut, 0, 0.5f, 1},
        {"quintEaseIn", quintEaseIn, 0, 0.03125f, 1},
        {"quintEaseOut", quintEaseOut, 0, 0.96875f, 1},
        {"quintEaseInOut", quintEaseInOut, 0, 0.5f, 1},
        {"expoEaseIn", expoEaseIn, 0, 0.03025f, 0.999f},
        {"expoEaseOut", expoEaseOut, 0, 0.96875f, 1},
        {"expoEaseInOut", expoEaseInOut, 0.00048828125f, 0.5f, 0.99951171875f},
        {"circEaseIn", circEaseIn, 0, 0.1339746f, 1},
        {"circEaseOut", circEaseOut, 0, 0.8660254f, 1},
        {"circEaseInOut", circEaseInOut, 0, 0.5f, 1},
        {"elasticEaseIn", [](float t) { return elasticEaseIn(t, 0.3f); }, 0, -0.015625f, 1},
        {"elasticEaseOut", [](float t) { return elasticEaseOut(t, 0.3f); }, 0, 1.015625f, 1},
        {"elasticEaseInOut", [](float t) { return elasticEaseInOut(t, 0.3f); }, 0, 0.5f, 1},
        {"backEaseIn", backEaseIn, 0, -0.0876975f, 1},
        {"backEaseOut", backEaseOut, 0, 1.0876975f, 1},
        {"backEaseInOut", backEaseInOut, 0, 0.5f, 1},
        {"bounceEaseIn", bounceEaseIn, 0, 0.234375f, 1},
        {"bounceEaseOut", bounceEaseOut, 0, 0.765625f, 1},
        {"bounceEaseInOut", bounceEaseInOut, 0, 0.5f, 1},
        {"easeIn 2", [](float t) { return easeIn(t, 2); }, 0, 0.25f, 1},
        {"easeOut 2", [](float t) { return easeOut(t, 2); }, 0, 0.70710677f, 1},
        {"easeInOut 2", [](float t) { return easeInOut(t, 2); }, 0, 0.5f, 1},
        {"quadraticIn", quadraticIn, 0, 0.25f, 1},
        {"quadraticOut", quadraticOut, 0, 0.75f, 1},
        {"quadraticInOut", quadraticInOut, 0, 0.5f, 1},
    };
    for (const Case& c : cases) {
        // A few units in the last place: sin, cos and pow are not correctly rounded everywhere.
        EXPECT_NEAR(c.f(0), c.at0, 1e-6f) << c.name;
        // The middle gets twice the tolerance of the ends, since more of its values come out of
        // inexact roots, sines and powers.
        EXPECT_NEAR(c.f(0.5f), c.atHalf, 2e-6f) << c.name;
        EXPECT_NEAR(c.f(1), c.at1, 1e-6f) << c.name;
    }
}

TEST(TweenFunction, ValuesBetweenTheEnds) {
    struct Case {
        const char* name;
        float value, expected;
    };
    // Points off the centre, where both halves of an in-out curve and each bounce arc show their
    // own formula. easeInOut(0.75, 2) is 1 - 0.5 * 0.5^2 = 0.875, and easeOut(0.125, 3) is the
    // cube root, 0.5. bounceTime(0.2) is 7.5625 * 0.04 = 0.3025. The Bezier at 0.5 is 3 * 0.2 *
    // 0.125 + 3 * 0.9 * 0.125 + 0.125 = 0.5375.
    const Case cases[] = {
        {"quadEaseInOut(0.25)", quadEaseInOut(0.25f), 0.125f},
        {"quadEaseInOut(0.75)", quadEaseInOut(0.75f), 0.875f},
        {"cubicEaseInOut(0.25)", cubicEaseInOut(0.25f), 0.0625f},
        {"cubicEaseInOut(0.75)", cubicEaseInOut(0.75f), 0.9375f},
        {"quartEaseInOut(0.75)", quartEaseInOut(0.75f), 0.96875f},
        {"quintEaseInOut(0.25)", quintEaseInOut(0.25f), 0.015625f},
        {"quadraticInOut(0.75)", quadraticInOut(0.75f), 0.875f},
        {"easeIn(0.25, 3)", easeIn(0.25f, 3), 0.015625f},
        {"easeOut(0.125, 3)", easeOut(0.125f, 3), 0.5f},
        {"easeInOut(0.25, 2)", easeInOut(0.25f, 2), 0.125f},
        {"easeInOut(0.75, 2)", easeInOut(0.75f, 2), 0.875f},
        {"expoEaseOut(0.1)", expoEaseOut(0.1f), 0.5f},
        {"expoEaseInOut(0.25)", expoEaseInOut(0.25f), 0.015625f},
        {"bounceTime(0.2), first arc", bounceTime(0.2f), 0.3025f},
        {"bounceTime(0.8), third arc", bounceTime(0.8f), 0.94f},
        {"bounceTime(0.95), last arc", bounceTime(0.95f), 0.98453125f},
        {"bounceEaseInOut(0.25)", bounceEaseInOut(0.25f), 0.1171875f},
        {"bezierat 0 0.2 0.9 1 at 0.5", bezieratFunction(0, 0.2f, 0.9f, 1, 0.5f), 0.5375f},
        {"bezierat at 0 is a", bezieratFunction(0.3f, 5, 7, 0.8f, 0), 0.3f},
        {"bezierat at 1 is d", bezieratFunction(0.3f, 5, 7, 0.8f, 1), 0.8f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.value, c.expected, 2e-6f) << c.name;
}

TEST(TweenFunction, ExactValuesWhereTheFormulaFixesThem) {
    // Compared with EXPECT_EQ, so a change in the last bit fails. Rewriting a formula into an
    // equivalent form can be enough to trip these checks.
    EXPECT_EQ(bounceTime(1), 1.0f);
    EXPECT_EQ(bounceTime(0), 0.0f);
    // Time 0 is a case of its own: the formula alone would give 2^-10 - 0.001, slightly below
    // zero.
    EXPECT_EQ(expoEaseIn(0), 0.0f);
    EXPECT_EQ(expoEaseOut(1), 1.0f);
    // Unlike expoEaseIn, this curve has no special case at its ends: it starts at 2^-11 and stops
    // the same distance short of 1.
    EXPECT_EQ(expoEaseInOut(0), 0.00048828125f);
    EXPECT_EQ(expoEaseInOut(1), 0.99951171875f);
    EXPECT_EQ(elasticEaseIn(0, 0.3f), 0.0f);
    EXPECT_EQ(elasticEaseOut(1, 0.3f), 1.0f);
    EXPECT_EQ(elasticEaseInOut(1, 0.3f), 1.0f);
    EXPECT_EQ(bounceEaseOut(1), 1.0f);
    // The circular curves take the root and the arithmetic around it in double: a root taken in
    // float gives 0.00501257181 and 0.0101020634 here.
    EXPECT_EQ(circEaseIn(0.1f), 0.00501255831f);
    EXPECT_EQ(circEaseInOut(0.1f), 0.0101020569f);
    EXPECT_EQ(circEaseInOut(0.25f), 0.0669872984f);
}

TEST(TweenFunction, ExpoEaseInDipsBelowZeroJustAfterTheStart) {
    // The 0.001 offset: only t = 0 itself gives 0.
    for (float t : {1e-6f, 0.001f, 0.003f}) {
        EXPECT_LT(expoEaseIn(t), 0.0f) << t;
        // The lowest value lies at the very start: 2^-10 - 0.001 = -0.0000234375, just inside this
        // bound.
        EXPECT_GT(expoEaseIn(t), -0.0000235f) << t;
    }
    // The curve crosses zero where 2^(10 * (t - 1)) equals 0.001, at about t = 0.00342, so 0.003
    // is still below and 0.004 already above.
    EXPECT_GT(expoEaseIn(0.004f), 0.0f);
}

TEST(TweenFunction, BounceTimeIsContinuousAtItsThresholds) {
    // Neighbouring arcs meet at the value 1 at each of these times, about 0.364, 0.727 and 0.909.
    // A wrong offset in one arc would show as a jump.
    for (double threshold : {1 / 2.75, 2 / 2.75, 2.5 / 2.75}) {
        // Rounding the threshold to float may land on either side of it, so the next float down
        // and the next one up are taken to be sure of reaching both arcs.
        const float below = std::nextafter(float(threshold), 0.0f);
        const float above = std::nextafter(float(threshold), 1.0f);
        EXPECT_NEAR(bounceTime(below), 1.0f, 1e-5f) << threshold;
        EXPECT_NEAR(bounceTime(above), 1.0f, 1e-5f) << threshold;
    }
}

TEST(TweenFunction, OvershootingCurvesStayWithinTheirKnownRanges) {
    struct Range {
        const char* name;
        std::function<float(float)> f;
        float lowest, highest;
        // Each row overshoots on one side only, which lets a single field hold the place. The in
        // and out rows mirror each other: 0.135 and 0.865, 0.42 and 0.58.
        float atT;  // where the extreme lies
    };
    const Range ranges[] = {
        {"elasticEaseOut peak", [](float t) { return elasticEaseOut(t, 0.3f); }, 0, 1.3731f, 0.135f},
        {"elasticEaseIn dip", [](float t) { return elasticEaseIn(t, 0.3f); }, -0.3731f, 1, 0.865f},
        {"backEaseIn dip", backEaseIn, -0.1000f, 1, 0.42f},
        {"backEaseOut peak", backEaseOut, 0, 1.1000f, 0.58f},
    };
    for (const Range& r : ranges) {
        // The starting values are the wrong way round on purpose, so that the first samples
        // replace them. The -1 for the place lies outside the sampled range and fails the check if
        // no extreme is recorded.
        float lo = 1, hi = 0, where = -1;
        for (int i = 0; i <= 10000; ++i) {
            const float t = float(i) / 10000;
            const float v = r.f(t);
            if (v < lo) {
                lo = v;
                // The place is noted only for the side that leaves 0..1; otherwise the ordinary
                // end at 0 or 1 would overwrite it.
                if (r.lowest < 0) where = t;
            }
            if (v > hi) {
                hi = v;
                if (r.highest > 1) where = t;
            }
        }
        EXPECT_NEAR(lo, r.lowest, 1e-3f) << r.name;
        EXPECT_NEAR(hi, r.highest, 1e-3f) << r.name;
        EXPECT_NEAR(where, r.atT, 0.01f) << r.name;
    }
    // backEaseInOut overshoots on both sides, so it does not fit the one-place table and is
    // measured separately.
    float lo = 1, hi = 0;
    for (int i = 0; i <= 10000; ++i) {
        const float v = backEaseInOut(float(i) / 10000);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_NEAR(lo, -0.10015f, 2e-4f);
    EXPECT_NEAR(hi, 1.10015f, 2e-4f);
}

TEST(TweenFunction, MonotonicCurvesNeverStepBack) {
    const char* nonMonotonic[] = {"elastic", "back", "bounce"};
    for (const Curve& c : allCurves()) {
        bool skip = false;
        // Matches anywhere in the name, so a new curve whose name contains one of these words is
        // left out of the check without notice.
        for (const char* n : nonMonotonic) skip |= std::string(c.name).find(n) != std::string::npos;
        if (skip) continue;
        // expoEaseIn dips below its value at 0 right after the start; its rise begins there.
        const int first = std::string(c.name) == "expoEaseIn" ? 1 : 0;
        // For expoEaseIn the sweep starts at 1 / 2000 = 0.0005, where the value is about -0.00002.
        // Starting from its 0 at time 0 would fail on the first step.
        float previous = c.f(float(first) / 2000);
        for (int i = first + 1; i <= 2000; ++i) {
            const float v = c.f(float(i) / 2000);
            // Flat stretches pass, since only a drop counts. ASSERT ends the test at the first
            // drop instead of reporting up to 2000 of them.
            ASSERT_GE(v, previous) << c.name << " at " << float(i) / 2000;
            previous = v;
        }
    }
}

TEST(TweenFunction, EveryCurveGivesANumberAtAndBeyondItsEnds) {
    // Wrapping eases hand their inner action values outside 0..1; no curve may turn them into NaN.
    for (const Curve& c : allCurves()) {
        // The far values matter to particular curves: at 2.0 the circle has 1 - 4 under its root,
        // and negative times reach the power functions.
        for (float t : {0.0f, 1.0f, -0.25f, 1.25f, -1.5f, 2.0f}) {
            EXPECT_TRUE(std::isfinite(c.f(t))) << c.name << " at " << t;
        }
    }
}

TEST(TweenFunction, CircleCurvesBeyondTheirDomainSettleInsteadOfNaN) {
    // Past the circle's edge the value under the root is negative and counts as 0, so this gives 1
    // - 0 = 1.
    EXPECT_FLOAT_EQ(circEaseIn(1.5f), 1.0f);
    EXPECT_FLOAT_EQ(circEaseIn(-1.5f), 1.0f);
    EXPECT_FLOAT_EQ(circEaseOut(-0.5f), 0.0f);
    // The second half shifts its time by 2: 1.5 * 2 - 2 = 1, where the root is 0 and the result
    // 0.5 * (0 + 1).
    EXPECT_FLOAT_EQ(circEaseInOut(1.5f), 0.5f);
    // Inside the domain the formula holds as written, past 0..1 included.
    EXPECT_NEAR(circEaseOut(1.5f), 0.8660254f, 1e-6f);
    // Not a number stays not a number: no silent substitution of a real position.
    EXPECT_TRUE(std::isnan(circEaseIn(std::numeric_limits<float>::quiet_NaN())));
}

TEST(TweenFunction, ElasticPeriodOfZeroOrUnusableFallsBackToTheDefault) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float t : {0.1f, 0.5f, 0.9f}) {
        EXPECT_EQ(elasticEaseIn(t, 0), elasticEaseIn(t, 0.3f)) << t;
        EXPECT_EQ(elasticEaseOut(t, 0), elasticEaseOut(t, 0.3f)) << t;
        // The in-out curve has a different default from the other two. The literal is what 0.3f *
        // 1.5f gives, one float step above 0.45f, and the exact comparison needs that very value.
        EXPECT_EQ(elasticEaseInOut(t, 0), elasticEaseInOut(t, 0.45000002f)) << t;
        // The two tiny periods are not zero, yet dividing a full turn by them overflows float, and
        // the sine of infinity is NaN. A test for zero alone would miss them.
        for (float period : {nan, inf, -inf, 1e-38f, 1e-44f}) {
            EXPECT_TRUE(std::isfinite(elasticEaseIn(t, period))) << t << " " << period;
            EXPECT_TRUE(std::isfinite(elasticEaseOut(t, period))) << t << " " << period;
            EXPECT_TRUE(std::isfinite(elasticEaseInOut(t, period))) << t << " " << period;
        }
    }
    // A usable period, however small or negative, is taken as given.
    EXPECT_NE(elasticEaseOut(0.4f, 0.01f), elasticEaseOut(0.4f, 0.3f));
    EXPECT_TRUE(std::isfinite(elasticEaseOut(0.4f, -0.3f)));
}

TEST(TweenFunction, RateOfZeroGivesNumbers) {
    // Each curve keeps its ends (0 at 0, 1 at 1): 0^0 counts as 0, its limit over positive rates.
    EXPECT_EQ(easeIn(0, 0), 0.0f);
    EXPECT_EQ(easeInOut(0, 0), 0.0f);
    EXPECT_EQ(easeInOut(1, 0), 1.0f);
    // Any positive time to the power 0 is 1, so the curve jumps from 0 straight to 1 after the
    // start.
    for (float t : {0.25f, 0.5f, 0.999f, 1.0f}) EXPECT_EQ(easeIn(t, 0), 1.0f) << t;
    // Both halves flatten to the middle: 0.5 * 1 in the first and 1 - 0.5 * 1 in the second.
    for (float t : {0.25f, 0.5f, 0.75f}) EXPECT_EQ(easeInOut(t, 0), 0.5f) << t;
    // easeOut's exponent 1 / rate grows without bound: the curve holds 0 until the end, then 1.
    EXPECT_EQ(easeOut(0, 0), 0.0f);
    EXPECT_EQ(easeOut(0.999f, 0), 0.0f);
    EXPECT_EQ(easeOut(1, 0), 1.0f);
    // Past the end the result stays at 1, where an unbounded exponent would take 1.5 to infinity.
    EXPECT_EQ(easeOut(1.5f, 0), 1.0f);
}

TEST(TweenFunction, PowerCurvesBeforeTheStart) {
    // A whole exponent has a power of a negative time; a fractional one has none and takes 0.
    EXPECT_FLOAT_EQ(easeIn(-0.5f, 2), 0.25f);
    EXPECT_FLOAT_EQ(easeIn(-0.5f, 3), -0.125f);
    EXPECT_EQ(easeIn(-0.5f, 2.5f), 0.0f);
    // The exponent here is 1 / 2, a root, which a negative time does not have.
    EXPECT_EQ(easeOut(-0.25f, 2), 0.0f);
    EXPECT_EQ(easeInOut(-0.25f, 1.5f), 0.0f);
    // Beyond the end it is the mirrored time that turns negative: 2 - 2.5 = -0.5. Its power counts
    // as 0, leaving 1 - 0 = 1.
    EXPECT_EQ(easeInOut(1.25f, 1.5f), 1.0f);
}

TEST(TweenFunction, CustomEaseReadsOnlyTheOddElements) {
    // Without parameters the time is passed through unchanged.
    EXPECT_EQ(customEase(0.37f, nullptr), 0.37f);
    // Even elements hold junk that must not reach the result.
    const float params[] = {99, 0, -99, 0, 1e9f, 1, 42, 1};
    // The control values read are 0, 0, 1, 1, giving 3 * 0.125 + 0.125 = 0.5. Any junk element
    // read by mistake would throw the result far off.
    EXPECT_FLOAT_EQ(customEase(0.5f, params), 0.5f);
    EXPECT_FLOAT_EQ(customEase(0, params), 0.0f);
    EXPECT_FLOAT_EQ(customEase(1, params), 1.0f);
    // 0.125 * 0.2 + 3 * 0.4 * 0.125 + 3 * 0.6 * 0.125 + 0.8 * 0.125
    const float ramp[] = {0, 0.2f, 0, 0.4f, 0, 0.6f, 0, 0.8f};
    EXPECT_FLOAT_EQ(customEase(0.5f, ramp), 0.5f);
    // Evenly spaced control values make the Bezier a straight line, 0.2 + 0.6 * t, so 0.25 gives
    // 0.35.
    EXPECT_FLOAT_EQ(customEase(0.25f, ramp), 0.35f);
}

TEST(TweenFunction, TweenToDispatchesByType) {
    struct Case {
        TweenType type;
        std::function<float(float)> f;
    };
    const Case cases[] = {
        {TweenType::LINEAR, linear},
        {TweenType::SINE_EASE_IN, sineEaseIn},
        {TweenType::SINE_EASE_OUT, sineEaseOut},
        {TweenType::SINE_EASE_IN_OUT, sineEaseInOut},
        {TweenType::QUAD_EASE_IN, quadEaseIn},
        {TweenType::QUAD_EASE_OUT, quadEaseOut},
        {TweenType::QUAD_EASE_IN_OUT, quadEaseInOut},
        {TweenType::CUBIC_EASE_IN, cubicEaseIn},
        {TweenType::CUBIC_EASE_OUT, cubicEaseOut},
        {TweenType::CUBIC_EASE_IN_OUT, cubicEaseInOut},
        {TweenType::QUART_EASE_IN, quartEaseIn},
        {TweenType::QUART_EASE_OUT, quartEaseOut},
        {TweenType::QUART_EASE_IN_OUT, quartEaseInOut},
        {TweenType::QUINT_EASE_IN, quintEaseIn},
        {TweenType::QUINT_EASE_OUT, quintEaseOut},
        {TweenType::QUINT_EASE_IN_OUT, quintEaseInOut},
        {TweenType::EXPO_EASE_IN, expoEaseIn},
        {TweenType::EXPO_EASE_OUT, expoEaseOut},
        {TweenType::EXPO_EASE_IN_OUT, expoEaseInOut},
        {TweenType::CIRC_EASE_IN, circEaseIn},
        {TweenType::CIRC_EASE_OUT, circEaseOut},
        {TweenType::CIRC_EASE_IN_OUT, circEaseInOut},
        {TweenType::ELASTIC_EASE_IN, [](float t) { return elasticEaseIn(t, 0.3f); }},
        {TweenType::ELASTIC_EASE_OUT, [](float t) { return elasticEaseOut(t, 0.3f); }},
        {TweenType::ELASTIC_EASE_IN_OUT, [](float t) { return elasticEaseInOut(t, 0.3f); }},
        {TweenType::BACK_EASE_IN, backEaseIn},
        {TweenType::BACK_EASE_OUT, backEaseOut},
        {TweenType::BACK_EASE_IN_OUT, backEaseInOut},
        {TweenType::BOUNCE_EASE_IN, bounceEaseIn},
        {TweenType::BOUNCE_EASE_OUT, bounceEaseOut},
        {TweenType::BOUNCE_EASE_IN_OUT, bounceEaseInOut},
    };
    // Catches a row dropped from the table, which the loop below would pass over silently.
    EXPECT_EQ(std::size(cases), 31u);
    for (const Case& c : cases) {
        // 0.5 is avoided because the in-out curves nearly all give 0.5 there, so a mix-up between
        // two of them would go unseen.
        for (float t : {0.1f, 0.45f, 0.8f}) {
            // Null parameters give all three elastic types a period of 0.3, including in-out,
            // whose own fallback for a period of 0 is the larger one tested earlier.
            EXPECT_EQ(tweenTo(t, c.type, nullptr), c.f(t)) << int(c.type) << " at " << t;
        }
    }
    // Only one element is supplied, so the elastic types may read no further than the first.
    const float period[] = {0.5f};
    EXPECT_EQ(tweenTo(0.3f, TweenType::ELASTIC_EASE_IN, period), elasticEaseIn(0.3f, 0.5f));
    EXPECT_EQ(tweenTo(0.3f, TweenType::ELASTIC_EASE_IN_OUT, period), elasticEaseInOut(0.3f, 0.5f));
    // At 0.3 this curve gives 3 * 0.09 * 0.7 + 0.027 = 0.216, clearly apart from the 0.3 that null
    // parameters return.
    const float bezier[] = {0, 0, 0, 0, 0, 1, 0, 1};
    EXPECT_EQ(tweenTo(0.3f, TweenType::CUSTOM_EASE, bezier), customEase(0.3f, bezier));
    EXPECT_EQ(tweenTo(0.3f, TweenType::CUSTOM_EASE, nullptr), 0.3f);
    // Values that name no type, including 31, just past the last row's count, and a negative one,
    // fall back to sineEaseInOut rather than to linear.
    for (int outside : {31, -2, 1000}) {
        EXPECT_EQ(tweenTo(0.3f, static_cast<TweenType>(outside), nullptr), sineEaseInOut(0.3f)) << outside;
    }
}

/*
 * Exercises two-component vectors: layout, arithmetic, comparison, angles, rotation, and the
 * intersection and overlap of lines and segments. Tables of cases cover the ordinary answer next
 * to the borderline ones, such as touching ends, parallel lines and zero lengths. Output variables
 * often start at -9, a value that is not an expected result of a successful call, so the tables
 * also show when a failed call must leave them alone.
 */
#include "tern/math/Vec2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace tern;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

void expectExactly(const Vec2& v, float x, float y) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
}
}  // namespace

TEST(Vec2, IsTwoPackedFloatsAndConstantsAreSet) {
    static_assert(sizeof(Vec2) == 8);
    Vec2 v(3, 4);
    // Reading the vector through a float pointer relies on x and y being adjacent, with nothing in
    // front of them.
    EXPECT_EQ(reinterpret_cast<float*>(&v)[0], 3.0f);
    EXPECT_EQ(reinterpret_cast<float*>(&v)[1], 4.0f);
    // Anchors run from 0 to 1 with y pointing up, so the top is 1 and the bottom 0.
    expectExactly(Vec2::ANCHOR_TOP_LEFT, 0, 1);
    expectExactly(Vec2::ANCHOR_MIDDLE_RIGHT, 1, 0.5f);
    expectExactly(Vec2::ANCHOR_MIDDLE_BOTTOM, 0.5f, 0);
    expectExactly(Vec2(), 0, 0);
    const float array[] = {7, -8};
    v.set(array);
    expectExactly(v, 7, -8);
}

TEST(Vec2, ArithmeticAndNegativeZero) {
    Vec2 v(1, -1);
    // Division by zero is not refused; it follows floating-point rules and gives signed
    // infinities.
    expectExactly(v / 0.0f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity());
    expectExactly(2.0f * v + Vec2(1, 1), 3, -1);
    Vec2 z;
    z.negate();
    // Negating zero sets the sign bit, which an ordinary comparison cannot see, and isZero still
    // holds.
    EXPECT_TRUE(std::signbit(z.x) && std::signbit(z.y));
    EXPECT_TRUE(z.isZero());
    Vec2 dst;
    Vec2::subtract(Vec2(5, 5), Vec2(2, 3), &dst);
    expectExactly(dst, 3, 2);
    Vec2::add(dst, dst, &dst);  // dst may alias an operand
    expectExactly(dst, 6, 4);
}

TEST(Vec2, NormalizeLeavesUnitAndVanishingVectorsAlone) {
    struct Case {
        Vec2 in;
        Vec2 out;
    };
    // The square of 1e-38 underflows to zero in a float, so that vector is treated like the zero
    // vector and not divided by its length.
    const Case cases[] = {
        {{3, 4}, {0.6f, 0.8f}},
        {{1, 0}, {1, 0}},
        {{0, 0}, {0, 0}},
        {{1e-38f, 0}, {1e-38f, 0}},
    };
    for (const Case& c : cases) {
        Vec2 v = c.in;
        v.normalize();
        EXPECT_FLOAT_EQ(v.x, c.out.x) << c.in.x << "," << c.in.y;
        EXPECT_FLOAT_EQ(v.y, c.out.y) << c.in.x << "," << c.in.y;
        EXPECT_TRUE(c.in.getNormalized() == v);
    }
}

TEST(Vec2, ComparisonsUseTheirOwnTolerance) {
    // The bound of equals lies between 1.1e-7 and 1.2e-7, whereas == accepts no difference at all.
    EXPECT_TRUE(Vec2(0, 0).equals(Vec2(1.1e-7f, 0)));
    EXPECT_FALSE(Vec2(0, 0).equals(Vec2(1.2e-7f, 0)));
    EXPECT_FALSE(Vec2(0, 0) == Vec2(1.1e-7f, 0));
    EXPECT_TRUE(Vec2(0, 0) != Vec2(1.1e-7f, 0));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Vec2(nan, 0) == Vec2(nan, 0));
    EXPECT_TRUE(Vec2(nan, 0) != Vec2(nan, 0));
    // The given variance is inclusive: both components differ by exactly 0.5 here, and 0.51 is
    // refused on the next line.
    EXPECT_TRUE(Vec2(1.5f, 0.5f).fuzzyEquals(Vec2(1, 1), 0.5f));
    EXPECT_FALSE(Vec2(1.5f, 0.5f).fuzzyEquals(Vec2(1, 1.01f), 0.5f));
}

TEST(Vec2, Angles) {
    EXPECT_FLOAT_EQ(Vec2(0, -1).getAngle(), -kPi / 2);
    // The angle to another vector is signed, positive when turning counter-clockwise from this one
    // to the other.
    EXPECT_FLOAT_EQ(Vec2(1, 0).getAngle(Vec2(0, 1)), kPi / 2);
    EXPECT_FLOAT_EQ(Vec2(0, 1).getAngle(Vec2(1, 0)), -kPi / 2);
    EXPECT_EQ(Vec2(0.3f, 0.7f).getAngle(Vec2(0.3f, 0.7f)), 0.0f);
    EXPECT_FLOAT_EQ(Vec2::angle(Vec2(1, 0), Vec2(-1, 0)), kPi);
    // A zero vector has no direction; the result is pinned to a right angle, where a plain
    // atan2(0, 0) would give 0.
    EXPECT_FLOAT_EQ(Vec2::angle(Vec2(0, 0), Vec2(0, 0)), kPi / 2);
    expectExactly(Vec2::forAngle(0.5f), std::cos(0.5f), std::sin(0.5f));
}

TEST(Vec2, Rotation) {
    Vec2 a(1, 0);
    a.rotate(Vec2::ZERO, kPi / 2);
    EXPECT_NEAR(a.x, 0, 1e-7);
    EXPECT_FLOAT_EQ(a.y, 1);
    Vec2 b(2, 1);
    b.rotate(Vec2(1, 1), kPi);
    EXPECT_NEAR(b.x, 0, 1e-6);
    EXPECT_NEAR(b.y, 1, 1e-6);
    // Sine and cosine in double precision, each new component from the old ones.
    Vec2 c(0.3f, 0.7f);
    // The angle is widened from the float 1.1f, not written as a double 1.1, so both sides start
    // from the same value. Rounding to float comes last, which lets the comparison be exact.
    const double sn = std::sin(double(1.1f)), cs = std::cos(double(1.1f));
    c.rotate(Vec2::ZERO, 1.1f);
    expectExactly(c, float(0.3f * cs - 0.7f * sn), float(0.7f * cs + 0.3f * sn));
    // Rotating by a vector multiplies the two as complex numbers, so lengths multiply too: a
    // length of 2 doubles the result.
    expectExactly(Vec2(1, 0).rotate(Vec2(0, 2)), 0, 2);
    Vec2 d = Vec2(2, 1).rotateByAngle(Vec2(1, 1), kPi);
    EXPECT_NEAR(d.x, 0, 1e-6);
    EXPECT_NEAR(d.y, 1, 1e-6);
}

TEST(Vec2, LineIntersection) {
    struct Case {
        Vec2 p1, p2, p3, p4;
        bool lines;
        float s, t;
        bool segments;
    };
    // The parameters s and t are fractions along the first and second line. In the second row the
    // crossing at x = 2 is twice the first line's length away, so the lines meet but the segments
    // do not. In the third, s = 1 is the very end and still counts.
    const Case cases[] = {
        {{0, 0}, {2, 0}, {1, -1}, {1, 1}, true, 0.5f, 0.5f, true},
        {{0, 0}, {1, 0}, {2, -1}, {2, 1}, true, 2.0f, 0.5f, false},
        {{0, 0}, {1, 0}, {1, -1}, {1, 1}, true, 1.0f, 0.5f, true},
        {{0, 0}, {0, 0}, {1, -1}, {1, 1}, false, -9, -9, false},  // zero-length first line
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}, false, -9, -9, false},   // parallel
    };
    for (const Case& c : cases) {
        float s = -9, t = -9;
        EXPECT_EQ(Vec2::isLineIntersect(c.p1, c.p2, c.p3, c.p4, &s, &t), c.lines);
        EXPECT_FLOAT_EQ(s, c.s);
        EXPECT_FLOAT_EQ(t, c.t);
        EXPECT_EQ(Vec2::isSegmentIntersect(c.p1, c.p2, c.p3, c.p4), c.segments);
    }
    expectExactly(Vec2::getIntersectPoint({0, 0}, {2, 0}, {1, -1}, {1, 1}), 1, 0);
    // The failed case yields (0, 0), which a real crossing at the origin would give as well; the
    // point alone cannot tell them apart.
    expectExactly(Vec2::getIntersectPoint({0, 0}, {0, 0}, {1, -1}, {1, 1}), 0, 0);
}

TEST(Vec2, ParallelAndOverlappingLines) {
    struct Case {
        Vec2 p1, p2, p3, p4;
        bool parallel, overlap;
    };
    // Lines that coincide count as overlapping and not as parallel, even when the given stretches
    // do not touch, as in the first row. A zero-length line is neither.
    const Case cases[] = {
        {{0, 0}, {1, 1}, {2, 2}, {3, 3}, false, true},
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}, true, false},
        {{0, 0}, {1, 0}, {1, -1}, {1, 1}, false, false},
        {{0, 0}, {1, 0}, {5, 5}, {5, 5}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Vec2::isLineParallel(c.p1, c.p2, c.p3, c.p4), c.parallel);
        EXPECT_EQ(Vec2::isLineOverlap(c.p1, c.p2, c.p3, c.p4), c.overlap);
    }
}

TEST(Vec2, OneDimensionOverlapAndSegmentOverlap) {
    struct Case {
        float a1, a2, b1, b2;
        bool overlap;
        float start, end;
    };
    // Ends may come in either order: 3 and 0 are read as 0..3, which shares 2..3 with 2..5.
    // Touching at a single value is an overlap of zero length.
    const Case cases[] = {
        {3, 0, 2, 5, true, 2, 3},
        {0, 1, 1, 2, true, 1, 1},
        {0, 1, 1.5f, 2, false, -9, -9},
        {5, 6, 0, 1, false, -9, -9},
    };
    for (const Case& c : cases) {
        float start = -9, end = -9;
        EXPECT_EQ(isOneDimensionSegmentOverlap(c.a1, c.a2, c.b1, c.b2, &start, &end), c.overlap);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    }
    Vec2 start, end;
    EXPECT_TRUE(Vec2::isSegmentOverlap({0, 0}, {2, 0}, {1, 0}, {3, 0}, &start, &end));
    expectExactly(start, 1, 0);
    expectExactly(end, 2, 0);
    EXPECT_TRUE(Vec2::isSegmentOverlap({0, 0}, {2, 0}, {1, 0}, {3, 0}));  // outputs may be left out
    EXPECT_FALSE(Vec2::isSegmentOverlap({0, 0}, {1, 0}, {2, 0}, {3, 0}, &start, &end));
}

TEST(Vec2, Clamping) {
    struct Case {
        float value, min, max, expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Reversed bounds are swapped, so 20 within 10..0 gives 10. NaN fails the comparisons and
    // comes out as the upper bound.
    for (const Case& c :
         {Case{5, 10, 0, 5}, Case{-1, 0, 1, 0}, Case{1, 0, 1, 1}, Case{nan, 0, 1, 1}, Case{20, 10, 0, 10}})
        EXPECT_EQ(clampf(c.value, c.min, c.max), c.expected) << c.value << " in " << c.min << ".." << c.max;
    Vec2 dst;
    Vec2::clamp(Vec2(-5, 5), Vec2(0, 0), Vec2(1, 2), &dst);
    expectExactly(dst, 0, 2);
}

TEST(Vec2DeathTest, ContractsAreAsserted) {
    Vec2 v;
    // The vector form asserts on reversed bounds, unlike clampf, which swaps them.
    EXPECT_DEATH(v.clamp(Vec2(1, 0), Vec2(0, 1)), "min.x > max.x");
    EXPECT_DEATH(Vec2::clamp(v, Vec2::ZERO, Vec2::ONE, nullptr), "dst");
    EXPECT_DEATH(Vec2::add(v, v, nullptr), "dst");
    EXPECT_DEATH(v.set(static_cast<const float*>(nullptr)), "array");
}

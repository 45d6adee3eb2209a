/*
 * Checks three-component vectors from construction through arithmetic, normalising, angles, cross
 * products, colours, clamping and smoothing. Ordinary results go through a helper that allows a
 * few units of rounding, while equality, NaN, infinity and the sign of zero are tested directly.
 * Death tests pin the assertions on null pointers and reversed bounds.
 */
#include "tern/math/Vec3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace tern;

namespace {
void expectVec(const Vec3& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}
}  // namespace

TEST(Vec3, ConstantsAndConstruction) {
    expectVec(Vec3(), 0, 0, 0);
    expectVec(Vec3::ONE, 1, 1, 1);
    expectVec(Vec3::UNIT_Z, 0, 0, 1);
    const float array[] = {1, 2, 3};
    expectVec(Vec3(array), 1, 2, 3);
    // The two-point form gives the vector from the first point to the second, second minus first.
    expectVec(Vec3(Vec3(1, 1, 1), Vec3(4, 5, 6)), 3, 4, 5);
    Vec3 v(9, 9, 9);
    v.setZero();
    EXPECT_TRUE(v.isZero());
    static_assert(sizeof(Vec3) == 12, "vertex records embed Vec3 as three floats");
}

TEST(Vec3, NormalizeLeavesUnitAndVanishingVectorsAlone) {
    struct Case {
        Vec3 in;
        Vec3 out;
    };
    const Case cases[] = {
        {{3, 4, 0}, {0.6f, 0.8f, 0}},     {{1, 0, 0}, {1, 0, 0}},   {{0, 0, 0}, {0, 0, 0}},
        {{1e-38f, 0, 0}, {1e-38f, 0, 0}}, {{0, -2, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        Vec3 v = c.in;
        v.normalize();
        // Vec3 equality is exact, so these expected values must match to the last bit.
        EXPECT_EQ(v, c.out) << c.in.x << "," << c.in.y << "," << c.in.z;
        EXPECT_EQ(c.in.getNormalized(), c.out);
    }
}

TEST(Vec3, AngleStaysInZeroToPi) {
    const float pi = std::numbers::pi_v<float>;
    struct Case {
        Vec3 p, q;
        float angle;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, pi / 2},
        {{1, 0, 0}, {-1, 0, 0}, pi},
        {{0, 0, 0}, {0, 0, 0}, pi / 2},
        {{0, 0, 0}, {3, 4, 5}, pi / 2},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Vec3::angle(c.p, c.q), c.angle);
    // A vector's angle with itself is a tiny positive number and not exactly zero, so callers
    // should not compare it with 0.
    float self = Vec3::angle(Vec3(2, 3, 4), Vec3(2, 3, 4));
    EXPECT_GT(self, 0.0f);
    EXPECT_LT(self, 1e-36f);
}

TEST(Vec3, CrossAllowsTheDestinationToBeAnOperand) {
    Vec3 dst;
    Vec3::cross(Vec3::UNIT_X, Vec3::UNIT_Y, &dst);
    expectVec(dst, 0, 0, 1);
    Vec3 p(1, 0, 0), q(0, 1, 0);
    // Components must be computed before p is written; storing x early would spoil the later
    // products that read it.
    Vec3::cross(p, q, &p);
    expectVec(p, 0, 0, 1);
    Vec3::cross(Vec3(0, 0, 1), q, &q);
    expectVec(q, -1, 0, 0);
    Vec3 v(1, 0, 0);
    v.cross(Vec3(0, 1, 0));
    expectVec(v, 0, 0, 1);
}

TEST(Vec3, FromColorClampAndSmooth) {
    expectVec(Vec3::fromColor(0xFF8000), 1, 128.0f / 255.0f, 0);
    // Bits above the lowest 24 are ignored, so 0xAB has no effect and the last byte is blue.
    expectVec(Vec3::fromColor(0xAB0000FF), 0, 0, 1);

    Vec3 v(5, -5, 0.5f);
    v.clamp(Vec3::ZERO, Vec3::ONE);
    expectVec(v, 1, 0, 0.5f);
    Vec3 dst;
    Vec3::clamp(Vec3(-1, 2, NAN), Vec3::ZERO, Vec3::ONE, &dst);
    EXPECT_EQ(dst.x, 0.0f);
    EXPECT_EQ(dst.y, 1.0f);
    // NaN is neither below the minimum nor above the maximum, so clamping leaves it in place.
    EXPECT_TRUE(std::isnan(dst.z));

    struct Case {
        float elapsed, response, x;
    };
    // The step covers elapsed / (elapsed + response) of the way: 1 / 2 of 10 is 5. A zero or
    // negative elapsed time moves nothing, and a response of 0 jumps straight to the target.
    for (Case c : {Case{1, 1, 5}, Case{0, 1, 0}, Case{-1, 1, 0}, Case{1, 0, 10}}) {
        Vec3 s;
        s.smooth(Vec3(10, 0, 0), c.elapsed, c.response);
        expectVec(s, c.x, 0, 0);
    }
}

TEST(Vec3, ArithmeticAndMeasures) {
    Vec3 p(1, 2, 3), q(4, 6, 3);
    expectVec(p + q, 5, 8, 6);
    expectVec(q - p, 3, 4, 0);
    expectVec(-p, -1, -2, -3);
    expectVec(p * 2, 2, 4, 6);
    expectVec(2 * p, 2, 4, 6);
    // The sum is 4 + 12 + 9.
    EXPECT_EQ(p.dot(q), 25.0f);
    EXPECT_EQ(p.distance(q), 5.0f);
    EXPECT_EQ(p.distanceSquared(q), 25.0f);
    EXPECT_EQ(Vec3(2, 3, 6).length(), 7.0f);
    Vec3 r = p;
    r += q;
    expectVec(r, 5, 8, 6);
    Vec3 sum;
    Vec3::add(p, q, &sum);
    expectVec(sum, 5, 8, 6);
    Vec3::subtract(p, q, &sum);
    expectVec(sum, -3, -4, 0);

    Vec3 zero;
    zero.negate();
    EXPECT_TRUE(std::signbit(zero.x));

    Vec3 div = Vec3(1, -1, 0) / 0.0f;
    EXPECT_EQ(div.x, std::numeric_limits<float>::infinity());
    EXPECT_EQ(div.y, -std::numeric_limits<float>::infinity());
    // Zero divided by zero has no value, unlike the two components above, which become infinite.
    EXPECT_TRUE(std::isnan(div.z));
}

TEST(Vec3, EqualityIsExact) {
    EXPECT_TRUE(Vec3(0, 0, 0) == Vec3(0, 0, -0.0f));
    // The literal 1.0000001f rounds to the next float above 1, the smallest difference there can
    // be.
    EXPECT_FALSE(Vec3(1, 1, 1) == Vec3(1, 1, 1.0000001f));
    EXPECT_TRUE(Vec3(1, 1, 1) != Vec3(1, 1, 1.0000001f));
    EXPECT_FALSE(Vec3(NAN, 0, 0) == Vec3(NAN, 0, 0));
}

TEST(Vec3DeathTest, ContractViolationsStop) {
    Vec3 v;
    EXPECT_DEATH(v.set(static_cast<const float*>(nullptr)), "assertion failed: array");
    EXPECT_DEATH(Vec3::add(v, v, nullptr), "assertion failed: dst");
    EXPECT_DEATH(Vec3::cross(v, v, nullptr), "assertion failed: dst");
    EXPECT_DEATH(Vec3::clamp(v, v, v, nullptr), "assertion failed: dst");
    // Bounds are checked per component: y alone is reversed here, 2 against 1.
    EXPECT_DEATH(v.clamp(Vec3(0, 2, 0), Vec3(1, 1, 1)), "min.y > max.y");
}

/*
 * Checks four-component vectors: construction, alignment, normalising, angles, colours, clamping
 * and basic measures. Expected values are small enough to work out by hand and mostly pass through
 * a component-wise helper with a small rounding allowance.
 */
#include "tern/math/Vec4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace tern;

namespace {
void expectVec(const Vec4& v, float x, float y, float z, float w) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
    EXPECT_FLOAT_EQ(v.w, w);
}
}  // namespace

TEST(Vec4, ConstructionConstantsAndQueries) {
    expectVec(Vec4(), 0, 0, 0, 0);
    expectVec(Vec4::UNIT_W, 0, 0, 0, 1);
    const float array[] = {1, 2, 3, 4};
    expectVec(Vec4(array), 1, 2, 3, 4);
    expectVec(Vec4(Vec4(1, 1, 1, 1), Vec4(2, 3, 4, 5)), 1, 2, 3, 4);
    expectVec(Vec4(1, 2, 3, 4) * 2, 2, 4, 6, 8);
    EXPECT_TRUE(Vec4::ZERO.isZero());
    EXPECT_TRUE(Vec4::ONE.isOne());
    EXPECT_FALSE(Vec4(1, 1, 1, 0).isOne());

    struct Holder {
        char c;
        Vec4 v;
    };
    // The char in front would push the vector off a 16-byte boundary if the type did not demand
    // that alignment; the struct inherits it and pads after the char.
    static_assert(alignof(Holder) == 16, "embedded Vec4 keeps its alignment");
}

TEST(Vec4, NormalizeLeavesUnitAndVanishingVectorsAlone) {
    struct Case {
        Vec4 in, out;
    };
    const Case cases[] = {
        {{0, 3, 0, 4}, {0, 0.6f, 0, 0.8f}},
        {{0, 0, 0, 1}, {0, 0, 0, 1}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{0, 0, 0, 1e-38f}, {0, 0, 0, 1e-38f}},
    };
    for (const Case& c : cases) {
        Vec4 v = c.in.getNormalized();
        expectVec(v, c.out.x, c.out.y, c.out.z, c.out.w);
    }
}

TEST(Vec4, AngleFromColorAndClamp) {
    const float pi = std::numbers::pi_v<float>;
    EXPECT_FLOAT_EQ(Vec4::angle(Vec4(1, 0, 0, 0), Vec4(0, 0, 0, 1)), pi / 2);
    EXPECT_FLOAT_EQ(Vec4::angle(Vec4(1, 0, 0, 0), Vec4(-1, 0, 0, 0)), pi);
    // Without a direction to measure, the angle is fixed at a right angle.
    EXPECT_FLOAT_EQ(Vec4::angle(Vec4(), Vec4()), pi / 2);

    // The lowest byte is the fourth component and the highest is the first: 0xFF sets w alone,
    // while 0xFF800000 sets x to 1 and y to 128 / 255.
    expectVec(Vec4::fromColor(0xFF), 0, 0, 0, 1);
    expectVec(Vec4::fromColor(0xFF800000), 1, 128.0f / 255.0f, 0, 0);

    Vec4 v(5, -5, 0.5f, 2);
    v.clamp(Vec4::ZERO, Vec4::ONE);
    expectVec(v, 1, 0, 0.5f, 1);
}

TEST(Vec4, ArithmeticAndMeasures) {
    Vec4 p(1, 2, 3, 4), q(2, 3, 4, 5);
    EXPECT_EQ(p.dot(q), 40.0f);
    EXPECT_EQ(Vec4::dot(p, q), 40.0f);
    // Four differences of 1 sum to 4, and the distance below is its root.
    EXPECT_EQ(p.distanceSquared(q), 4.0f);
    EXPECT_EQ(p.distance(q), 2.0f);
    EXPECT_EQ(Vec4(1, 1, 1, 1).length(), 2.0f);
    Vec4 dst;
    Vec4::add(p, q, &dst);
    expectVec(dst, 3, 5, 7, 9);
    Vec4::subtract(q, p, &dst);
    expectVec(dst, 1, 1, 1, 1);
    dst.negate();
    expectVec(dst, -1, -1, -1, -1);
}

TEST(Vec4DeathTest, ContractViolationsStop) {
    Vec4 v;
    EXPECT_DEATH(Vec4::add(v, v, nullptr), "assertion failed: dst");
    EXPECT_DEATH(Vec4::clamp(v, v, v, nullptr), "assertion failed: dst");
    EXPECT_DEATH(v.clamp(Vec4(0, 0, 0, 2), Vec4(1, 1, 1, 1)), "min.w > max.w");
}

/*
 * Checks quaternion construction, products, inversion and interpolation against hand-worked
 * values, and against matrices or the exact interpolation where no simple value exists. Results
 * pass through one comparison helper, which is exact unless a tolerance is given. Several cases
 * pin what happens to degenerate input: zero axes, zero matrices and lengths close to zero.
 */
#include "tern/math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tern/math/Mat4.h"
#include "tern/math/Vec3.h"

using namespace tern;

namespace {
const float kPi = std::numbers::pi_v<float>;

// A tolerance of zero selects exact comparison, in which -0 and 0 still count as equal; tests that
// care about the sign must look at the sign bit.
void expectQuat(const Quaternion& q, float x, float y, float z, float w, float tolerance = 0.0f) {
    if (tolerance == 0.0f) {
        EXPECT_EQ(q.x, x);
        EXPECT_EQ(q.y, y);
        EXPECT_EQ(q.z, z);
        EXPECT_EQ(q.w, w);
    } else {
        EXPECT_NEAR(q.x, x, tolerance);
        EXPECT_NEAR(q.y, y, tolerance);
        EXPECT_NEAR(q.z, z, tolerance);
        EXPECT_NEAR(q.w, w, tolerance);
    }
}

Quaternion slerped(const Quaternion& a, const Quaternion& b, float t) {
    Quaternion r;
    Quaternion::slerp(a, b, t, &r);
    return r;
}
}  // namespace

TEST(Quaternion, IdentityAndZero) {
    expectQuat(Quaternion(), 0, 0, 0, 1);
    expectQuat(Quaternion::identity(), 0, 0, 0, 1);
    expectQuat(Quaternion::ZERO, 0, 0, 0, 0);
    expectQuat(Quaternion::zero(), 0, 0, 0, 0);
    Quaternion q(1, 2, 3, 4);
    q.setIdentity();
    EXPECT_TRUE(q.isIdentity());
    EXPECT_TRUE(Quaternion::zero().isZero());
    const float array[] = {1, 2, 3, 4};
    expectQuat(Quaternion(array), 1, 2, 3, 4);
}

TEST(Quaternion, AxisAngleRoundTrip) {
    expectQuat(Quaternion(Vec3(0, 0, 2), kPi), 0, 0, 1, 0, 1e-6f);
    // A zero axis cannot be normalised, so x, y and z stay zero while w still takes the cosine of
    // half the angle. The result is not a unit quaternion.
    expectQuat(Quaternion(Vec3(0, 0, 0), 1.0f), 0, 0, 0, std::cos(0.5f));

    Vec3 axis;
    EXPECT_NEAR(Quaternion(Vec3(0, 0, 1), kPi / 2).toAxisAngle(&axis), kPi / 2, 1e-6f);
    EXPECT_FLOAT_EQ(axis.z, 1.0f);
    EXPECT_EQ(Quaternion().toAxisAngle(&axis), 0.0f);
    EXPECT_EQ(axis, Vec3(0, 0, 0));
    // A w of 3 lies outside the domain of acos, yet the angle must come out as 0 and not NaN.
    EXPECT_NEAR(Quaternion(0, 0, 0, 3).toAxisAngle(&axis), 0.0f, 1e-6f);
}

TEST(Quaternion, FromRotationMatrix) {
    Mat4 m;
    Mat4::createRotationZ(kPi / 2, &m);
    Quaternion q(m);
    expectQuat(q, 0, 0, std::sqrt(0.5f), std::sqrt(0.5f), 1e-6f);

    // The starting values are arbitrary and non-zero, so a write by the failed conversion would
    // show.
    Quaternion untouched(1, 2, 3, 4);
    Quaternion::createFromRotationMatrix(Mat4::ZERO, &untouched);
    expectQuat(untouched, 1, 2, 3, 4);
    // The constructor has no earlier value to keep, so a matrix without a rotation gives the
    // identity.
    expectQuat(Quaternion(Mat4::ZERO), 0, 0, 0, 1);
}

TEST(Quaternion, ProductMatchesMatrixProduct) {
    expectQuat(Quaternion(1, 0, 0, 0) * Quaternion(0, 1, 0, 0), 0, 0, 1, 0);
    Quaternion k(0, 0, 1, 0);
    // The operand is the object itself, so the product must be complete before a component is
    // overwritten. Squaring k gives -1.
    k.multiply(k);
    expectQuat(k, 0, 0, 0, -1);

    Quaternion a(Vec3(1, 2, 3), 0.7f), b(Vec3(-2, 0, 1), 1.9f);
    Mat4 ma, mb, mab;
    Mat4::createRotation(a, &ma);
    Mat4::createRotation(b, &mb);
    Mat4::createRotation(a * b, &mab);
    // Both products keep the same order, a then b; swapping one side would fail because rotations
    // about different axes do not commute.
    Mat4 expected = ma * mb;
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(mab.m[i], expected.m[i], 1e-5f) << i;
}

TEST(Quaternion, InverseAndNormalize) {
    Quaternion unit(0, 0.6f, 0, 0.8f);
    Quaternion inv = Quaternion(0, 0, 0, 1).getInversed();
    expectQuat(inv, -0.0f, -0.0f, -0.0f, 1);
    EXPECT_TRUE(std::signbit(inv.x));
    // The inverse is the conjugate over the squared length: w is 2 / 4 = 0.5.
    expectQuat(Quaternion(0, 0, 0, 2).getInversed(), -0.0f, -0.0f, -0.0f, 0.5f);

    struct Case {
        float w;
        bool invertible;
    };
    // The cut-off lies between lengths 0.0009 and 0.0011, or 8.1e-7 and 1.21e-6 when squared. A
    // refused inverse returns false and leaves the quaternion as it was.
    for (Case c : {Case{0.0009f, false}, Case{0.0011f, true}}) {
        Quaternion q(0, 0, 0, c.w);
        EXPECT_EQ(q.inverse(), c.invertible) << c.w;
        if (!c.invertible) expectQuat(q, 0, 0, 0, c.w);
    }
    EXPECT_EQ(unit.getConjugated().y, -0.6f);

    expectQuat(Quaternion(0, 0, 0, 2).getNormalized(), 0, 0, 0, 1);
    expectQuat(Quaternion(0, 0, 0, 1e-7f).getNormalized(), 0, 0, 0, 1e-7f);
}

TEST(Quaternion, LerpIsNotNormalisedAndReturnsTheEndsExactly) {
    Quaternion a(0, 0, 0, 1), b(0, 0, 1, 0), r;
    Quaternion::lerp(a, b, 0.5f, &r);
    // Halfway the length is sqrt(0.5), so callers that need a rotation must normalise the result
    // themselves.
    expectQuat(r, 0, 0, 0.5f, 0.5f);
    Quaternion::lerp(a, b, 0, &r);
    expectQuat(r, 0, 0, 0, 1);
    Quaternion::lerp(a, b, 1, &r);
    expectQuat(r, 0, 0, 1, 0);
}

TEST(Quaternion, FastSlerpFollowsTheShortestArc) {
    const float h = std::sqrt(0.5f);
    expectQuat(slerped({0, 0, 0, 1}, {0, 0, 1, 0}, 0.5f), 0, 0, h, h, 1e-5f);
    // Opposite signs describe the same rotation, so there is no arc to travel; the result takes
    // the sign of the second input.
    expectQuat(slerped({0, 0, 0, 1}, {0, 0, 0, -1}, 0.5f), 0, 0, 0, -1, 1e-5f);
    expectQuat(slerped({0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f}, 0.3f), 0.1f, 0.2f, 0.3f, 0.4f);
    expectQuat(slerped({0, 0, 0, 1}, {0, 0, 1, 0}, 0), 0, 0, 0, 1);
    expectQuat(slerped({0, 0, 0, 1}, {0, 0, 1, 0}, 1), 0, 0, 1, 0);

    // Against the exact interpolation for unit quaternions on the short side.
    Quaternion a(Vec3(1, 0, 0), 0.3f), b(Vec3(0, 1, 1), 2.0f);
    for (float t : {0.1f, 0.25f, 0.5f, 0.75f, 0.9f}) {
        Quaternion exact;
        Quaternion::slerpForSquad(a, b, t, &exact);
        Quaternion fast = slerped(a, b, t);
        // The fast form is compared with a small tolerance because it need not match the exact one
        // bit for bit.
        expectQuat(fast, exact.x, exact.y, exact.z, exact.w, 2e-5f);
    }

    // The loose form may write over its inputs.
    Quaternion q(0, 0, 0, 1);
    Quaternion::slerp(q, Quaternion(0, 0, 1, 0), 0.5f, &q);
    expectQuat(q, 0, 0, h, h, 1e-5f);
}

TEST(Quaternion, SlerpForSquadAndSquad) {
    Quaternion id, r(1, 2, 3, 4);
    Quaternion::slerpForSquad(id, id, 0.5f, &r);
    expectQuat(r, 0, 0, 0, 1);

    // Dot product -0.9: the long way round passes through the quaternions between the two.
    Quaternion a(0, 0, 0, 1), b(0, 0, std::sqrt(1 - 0.81f), -0.9f);
    // The angle between the two is about 154 degrees, so halfway is 77: w is near 0.22 and z near
    // 0.97. Flipping b to take the short way would make z negative.
    Quaternion::slerpForSquad(a, b, 0.5f, &r);
    EXPECT_GT(r.w, 0.0f);
    EXPECT_GT(r.z, 0.5f);

    Quaternion::squad(id, id, id, id, 0.4f, &r);
    expectQuat(r, 0, 0, 0, 1);
    Quaternion s1(Vec3(0, 0, 1), 0.2f), s2(Vec3(0, 0, 1), 0.8f), end(Vec3(0, 0, 1), 1.0f);
    // At t = 0 and t = 1 the control points s1 and s2 drop out and the curve meets its end points.
    Quaternion::squad(id, end, s1, s2, 0.0f, &r);
    expectQuat(r, 0, 0, 0, 1, 1e-6f);
    Quaternion::squad(id, end, s1, s2, 1.0f, &r);
    expectQuat(r, end.x, end.y, end.z, end.w, 1e-6f);
}

TEST(QuaternionDeathTest, ContractViolationsStop) {
    Quaternion q, r;
    float f;
    // The expected text is a regular expression matched against the error output of the dying
    // process, hence the escaped dots.
    EXPECT_DEATH(Quaternion::lerp(q, q, 1.1f, &r), "t > 1\\.0f");
    EXPECT_DEATH(Quaternion::slerp(q, q, -0.1f, &r), "t < 0\\.0f");
    EXPECT_DEATH(Quaternion::squad(q, q, q, q, 1.1f, &r), "t > 1\\.0f");
    EXPECT_DEATH(Quaternion::slerp(0, 0, 0, 1, 0, 0, 0, 1, 0.5f, &f, &f, nullptr, &f), "dstx && dsty && dstz && dstw");
    EXPECT_DEATH(Quaternion::multiply(q, q, nullptr), "assertion failed: dst");
    EXPECT_DEATH(q.toAxisAngle(nullptr), "assertion failed: axis");
}

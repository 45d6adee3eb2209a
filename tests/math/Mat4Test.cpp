/*
 * Checks the 4x4 matrix: its storage order, composition, projections, rotations, inversion,
 * decomposition and the assertions on bad arguments. Small helpers build translations and scalings
 * by value, so that expected results can be written as products. Integer-valued cases are compared
 * exactly, and a tolerance comes in where sines or square roots do. Many cases start from
 * recognisable values, which shows whether a failed call wrote to its output.
 */
#include "tern/math/Mat4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "tern/math/Quaternion.h"

using namespace tern;

namespace {
const float kPi = std::numbers::pi_v<float>;

// The default tolerance of 0 asks for equality, under which 0 and -0 count as the same; tests that
// care about the sign of zero have to use signbit.
void expectMat(const Mat4& a, const Mat4& b, float tolerance = 0.0f) {
    for (int i = 0; i < 16; ++i) {
        if (tolerance == 0.0f)
            EXPECT_EQ(a.m[i], b.m[i]) << "element " << i;
        else
            EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
    }
}

void expectVec(const Vec3& v, float x, float y, float z, float tolerance = 1e-6f) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

Mat4 translation(float x, float y, float z) {
    Mat4 m;
    Mat4::createTranslation(x, y, z, &m);
    return m;
}

Mat4 scaling(float x, float y, float z) {
    Mat4 m;
    Mat4::createScale(x, y, z, &m);
    return m;
}
}  // namespace

TEST(Mat4, ConstructionIsRowByRowAndStorageIsColumnMajor) {
    Mat4 id;
    EXPECT_TRUE(id.isIdentity());
    expectMat(id, Mat4::IDENTITY);
    // -0.0f equals 0 in a float comparison, so this expectation holds only while isIdentity looks
    // at the bits and not at the values.
    id.m[1] = -0.0f;
    EXPECT_FALSE(id.isIdentity());

    Mat4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    // The first four stored floats are the first column, 1, 5, 9, 13, although the constructor
    // takes 1, 2, 3, 4 as the first row.
    const float stored[] = {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16};
    expectMat(m, Mat4(stored));
    Mat4 s;
    s.set(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    expectMat(s, m);
    s.setZero();
    expectMat(s, Mat4::ZERO);
    // Handing the column-ordered floats to the row-by-row constructor swaps rows and columns,
    // which gives the transpose to compare with.
    expectMat(m.getTransposed(),
              Mat4(stored[0], stored[1], stored[2], stored[3], stored[4], stored[5], stored[6], stored[7], stored[8],
                   stored[9], stored[10], stored[11], stored[12], stored[13], stored[14], stored[15]));

    struct Holder {
        char c;
        Mat4 m;
    };
    // The leading char would put the matrix at an odd offset if the type did not bring its own
    // 16-byte alignment.
    static_assert(alignof(Holder) == 16, "embedded Mat4 keeps its alignment");
}

TEST(Mat4, TransformPointAppliesTranslationAndTransformVectorDoesNot) {
    Mat4 t = translation(1, 2, 3);
    Vec3 p(1, 1, 1), v(1, 1, 1), dst;
    t.transformPoint(&p);
    expectVec(p, 2, 3, 4, 0);
    t.transformVector(&v);
    expectVec(v, 1, 1, 1, 0);
    t.transformPoint(Vec3(0, 0, 0), &dst);
    expectVec(dst, 1, 2, 3, 0);
    // The fourth number is w and weighs the translation: 1 + 2 * 1 = 3, 1 + 2 * 2 = 5, 1 + 2 * 3 =
    // 7.
    t.transformVector(1, 1, 1, 2, &dst);
    expectVec(dst, 3, 5, 7, 0);

    Vec4 h(1, 1, 1, 1);
    t.transformVector(&h);
    EXPECT_EQ(h.x, 2.0f);
    EXPECT_EQ(h.z, 4.0f);
    EXPECT_EQ(h.w, 1.0f);
}

TEST(Mat4, ComposingMembersMultiplyOnTheRight) {
    Mat4 m = scaling(2, 2, 2);
    m.translate(1, 0, 0);
    // The translation is multiplied on the right, so the scale acts on it and 1 becomes 2;
    // multiplied on the left it would stay 1.
    EXPECT_EQ(m.m[12], 2.0f);

    Mat4 a = translation(5, 0, 0), b = scaling(3, 3, 3);
    expectMat(a * b, [&] {
        Mat4 r;
        Mat4::multiply(a, b, &r);
        return r;
    }());
    Mat4 c = a;
    c *= b;
    expectMat(c, a * b);
    Mat4 rotated = a;
    rotated.rotateZ(kPi / 2);
    Mat4 rz;
    Mat4::createRotationZ(kPi / 2, &rz);
    expectMat(rotated, a * rz);
    Mat4 scaled = a;
    scaled.scale(Vec3(1, 2, 3));
    expectMat(scaled, a * scaling(1, 2, 3));
}

TEST(Mat4, ArithmeticGoesElementByElement) {
    Mat4 a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    Mat4 r = a;
    r.add(1);
    EXPECT_EQ(r.m[0], 2.0f);
    r.subtract(a);
    // Adding 1 and taking away the starting matrix leaves 1 in every element, exactly, as the
    // values are small integers.
    expectMat(r, [] {
        Mat4 o;
        o.setZero();
        o.add(1);
        return o;
    }());
    r.multiply(3);
    EXPECT_EQ(r.m[15], 3.0f);
    Mat4::add(a, a, &r);
    Mat4 doubled;
    a.multiply(2, &doubled);
    expectMat(r, doubled);

    Mat4 negated = Mat4::ZERO.getNegated();
    // EXPECT_EQ would take -0 for 0, so the sign bit is read: negating a zero matrix must give
    // plus zeros here.
    for (float e : negated.m) EXPECT_FALSE(std::signbit(e));
    EXPECT_EQ(a.getNegated().m[4], -2.0f);
}

TEST(Mat4, LookAtPerspectiveAndOrthographic) {
    Mat4 view;
    Mat4::createLookAt(Vec3(0, 0, 10), Vec3(0, 0, 0), Vec3(0, 1, 0), &view);
    // Moving the eye to z = 10 is the same as moving the world by -10, with no turn because the
    // view already looks down -z.
    expectMat(view, translation(0, 0, -10));

    Mat4 p;
    Mat4::createPerspective(60, 4.0f / 3.0f, 1, 1000, &p);
    // The field of view is vertical and in degrees: 1 / tan(30) = 1.7320509 goes to element 5, and
    // divided by the aspect 4/3 it gives 1.299 here. Depth uses -(1000 + 1) / (1000 - 1) =
    // -1.002002.
    EXPECT_FLOAT_EQ(p.m[0], 1.2990382f);
    EXPECT_FLOAT_EQ(p.m[5], 1.7320509f);
    EXPECT_FLOAT_EQ(p.m[10], -1.002002f);
    EXPECT_EQ(p.m[11], -1.0f);
    EXPECT_FLOAT_EQ(p.m[14], -2.002002f);
    EXPECT_EQ(p.m[15], 0.0f);

    Mat4 o;
    Mat4::createOrthographicOffCenter(0, 480, 0, 320, -1024, 1024, &o);
    EXPECT_EQ(o.m[0], 2.0f / 480);
    EXPECT_EQ(o.m[5], 2.0f / 320);
    EXPECT_EQ(o.m[10], -1.0f / 1024);
    // The offset is -(left + right) / (right - left) = -480 / 480, so x = 0 lands on the left edge
    // at -1; the centred variant below has no offset.
    EXPECT_EQ(o.m[12], -1.0f);
    EXPECT_EQ(o.m[13], -1.0f);
    EXPECT_EQ(o.m[14], 0.0f);
    EXPECT_EQ(o.m[15], 1.0f);
    Mat4 centred;
    Mat4::createOrthographic(480, 320, -1024, 1024, &centred);
    EXPECT_EQ(centred.m[12], 0.0f);
    EXPECT_EQ(centred.m[0], 2.0f / 480);
}

TEST(Mat4, PerspectiveWithUndefinedTangentLogsAndLeavesDstAlone) {
    // Half of each angle has a tangent that is zero or has no finite value, so no projection
    // exists. The call only prints a message, hence the captured output, and the matrix passed in
    // must survive.
    for (float fov : {0.0f, 180.0f, -180.0f, 360.0f}) {
        Mat4 p = translation(7, 8, 9);
        testing::internal::CaptureStdout();
        Mat4::createPerspective(fov, 1, 1, 10, &p);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("Invalid field of view value ("), std::string::npos) << fov;
        EXPECT_NE(out.find("which is undefined.\n"), std::string::npos) << fov;
        expectMat(p, translation(7, 8, 9));
    }
}

TEST(Mat4, RotationsTurnCounterClockwise) {
    struct Case {
        const char* name;
        Mat4 rotation;
        Vec3 in, out;
    };
    Mat4 rz, axis, rx, ry;
    Mat4::createRotationZ(kPi / 2, &rz);
    // The axis has length 2 on purpose: it has to be normalised for the result to match the plain
    // turn about z.
    Mat4::createRotation(Vec3(0, 0, 2), kPi / 2, &axis);
    Mat4::createRotationX(kPi / 2, &rx);
    Mat4::createRotationY(kPi / 2, &ry);
    Mat4 quat;
    Mat4::createRotation(Quaternion(0, 0, std::sin(kPi / 4), std::cos(kPi / 4)), &quat);
    // The quarter turns follow the right-handed cycle: x goes to y about z, y to z about x, and z
    // to x about y.
    const Case cases[] = {
        {"z", rz, {1, 0, 0}, {0, 1, 0}}, {"axis", axis, {1, 0, 0}, {0, 1, 0}}, {"x", rx, {0, 1, 0}, {0, 0, 1}},
        {"y", ry, {0, 0, 1}, {1, 0, 0}}, {"quat", quat, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        Vec3 v;
        c.rotation.transformPoint(c.in, &v);
        SCOPED_TRACE(c.name);
        expectVec(v, c.out.x, c.out.y, c.out.z);
    }
    // A vanishing axis is used as it is.
    Mat4 degenerate;
    Mat4::createRotation(Vec3(0, 0, 0), kPi, &degenerate);
    // With no axis left, only the cosine stays on the diagonal, and cos(pi) = -1. A division by
    // the zero length would show up as NaN.
    EXPECT_FLOAT_EQ(degenerate.m[0], -1.0f);
    EXPECT_FALSE(std::isnan(degenerate.m[1]));
}

TEST(Mat4, InverseAndDeterminant) {
    Mat4 t = translation(1, 2, 3);
    EXPECT_TRUE(t.inverse());
    expectMat(t, translation(-1, -2, -3));

    Mat4 zero = Mat4::ZERO;
    // A singular matrix is refused through the return value; getInversed has no such flag and
    // simply yields the zero matrix here.
    EXPECT_FALSE(zero.inverse());
    expectMat(zero, Mat4::ZERO);
    expectMat(Mat4::ZERO.getInversed(), Mat4::ZERO);

    EXPECT_EQ(scaling(2, 3, 4).determinant(), 24.0f);

    std::mt19937 rng(3);
    std::uniform_real_distribution<float> dist(-2, 2);
    for (int round = 0; round < 20; ++round) {
        Mat4 m;
        for (float& e : m.m) e = dist(rng);
        // Nearly singular matrices magnify rounding errors beyond the tolerance below, so they are
        // skipped instead of loosening it.
        if (std::fabs(m.determinant()) < 0.1f) continue;
        expectMat(m * m.getInversed(), Mat4::IDENTITY, 1e-4f);
    }
}

TEST(Mat4, DecomposeSplitsScaleRotationAndTranslation) {
    Vec3 scale, translationOut;
    // The nines cannot come from a real rotation, so they show whether decompose wrote to the
    // quaternion.
    Quaternion rotation(9, 9, 9, 9);
    EXPECT_TRUE(scaling(2, 3, -4).decompose(&scale, &rotation, nullptr));
    // The matrix mirrors space, since its determinant is negative. The sign goes to the z scale,
    // which leaves a pure identity rotation.
    expectVec(scale, 2, 3, -4, 0);
    EXPECT_EQ(rotation.x, 0.0f);
    EXPECT_EQ(rotation.w, 1.0f);

    // Each branch of the rotation extraction: small angle, and half turns about x, y and z.
    const float h = std::sqrt(0.5f);
    // The square root of 0.99 keeps the first quaternion at unit length: 0.01 + 0.99 = 1. For the
    // half turns w is 0, so the extraction cannot divide by w.
    const Quaternion turns[] = {{0, 0, 0.1f, std::sqrt(0.99f)}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {h, h, 0, 0},
                                {0.5f, 0.5f, 0.5f, 0.5f}};
    for (const Quaternion& q : turns) {
        Mat4 m;
        Mat4::createRotation(q, &m);
        m = translation(4, 5, 6) * m * scaling(2, 2, 2);
        Quaternion out;
        ASSERT_TRUE(m.decompose(&scale, &out, &translationOut));
        // A quaternion and its negative describe the same turn, so the result is flipped to the
        // side of the expected one before comparing.
        float sign = (out.x * q.x + out.y * q.y + out.z * q.z + out.w * q.w) < 0 ? -1.0f : 1.0f;
        EXPECT_NEAR(out.x * sign, q.x, 1e-5f);
        EXPECT_NEAR(out.y * sign, q.y, 1e-5f);
        EXPECT_NEAR(out.z * sign, q.z, 1e-5f);
        EXPECT_NEAR(out.w * sign, q.w, 1e-5f);
        expectVec(scale, 2, 2, 2, 1e-5f);
        expectVec(translationOut, 4, 5, 6, 0);
    }

    Mat4 flat = scaling(0, 1, 1);
    rotation.set(9, 9, 9, 9);
    // A scale of 0 wipes out one axis and no rotation can be recovered. The scale is still
    // delivered, but the quaternion keeps its nines.
    EXPECT_FALSE(flat.decompose(&scale, &rotation, nullptr));
    expectVec(scale, 0, 1, 1, 0);
    EXPECT_EQ(rotation.x, 9.0f);
    EXPECT_FALSE(flat.getRotation(&rotation));

    // The same flat matrix succeeds when no rotation is asked for; null marks an output that is
    // not wanted.
    EXPECT_TRUE(flat.decompose(nullptr, nullptr, &translationOut));
    translation(1, 2, 3).getTranslation(&translationOut);
    expectVec(translationOut, 1, 2, 3, 0);
    scaling(5, 6, 7).getScale(&scale);
    expectVec(scale, 5, 6, 7, 0);
}

TEST(Mat4, BillboardFacesTheCamera) {
    Mat4 b;
    Mat4::createBillboard(Vec3(0, 0, 0), Vec3(0, 0, 10), Vec3(0, 1, 0), &b);
    // Facing a camera on +z is a half turn about y, which negates the x and z axes and keeps y.
    expectMat(b, Mat4(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1));

    Mat4::createBillboard(Vec3(1, 2, 3), Vec3(1, 2, 3), Vec3(0, 1, 0), &b);
    // With the camera on the object there is no direction to face, so only the position is set.
    expectMat(b, translation(1, 2, 3));
    // With a forward vector the camera on the object still gives a direction.
    Mat4::createBillboard(Vec3(0, 0, 0), Vec3(0, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, -1), &b);
    expectMat(b, Mat4(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1));
}

TEST(Mat4, DirectionGettersReadColumns) {
    // Given row by row, these numbers make 1, 2, 3 the first column; a getter that read rows would
    // return 1, 4, 7.
    Mat4 m(1, 4, 7, 0, 2, 5, 8, 0, 3, 6, 9, 0, 0, 0, 0, 1);
    struct Case {
        void (Mat4::*getter)(Vec3*) const;
        Vec3 expected;
    };
    const Case cases[] = {
        {&Mat4::getRightVector, {1, 2, 3}}, {&Mat4::getLeftVector, {-1, -2, -3}},
        {&Mat4::getUpVector, {4, 5, 6}},    {&Mat4::getDownVector, {-4, -5, -6}},
        {&Mat4::getBackVector, {7, 8, 9}},  {&Mat4::getForwardVector, {-7, -8, -9}},
    };
    for (const Case& c : cases) {
        Vec3 v;
        (m.*c.getter)(&v);
        EXPECT_EQ(v, c.expected);
    }
}

TEST(Mat4DeathTest, ContractViolationsStop) {
    Mat4 m;
    // EXPECT_DEATH runs the call in a child process and matches the text on its stderr, so these
    // strings are tied to the wording of the assertions.
    EXPECT_DEATH(Mat4::createPerspective(60, 1, 5, 5, &m), "zFarPlane != zNearPlane");
    EXPECT_DEATH(Mat4::createPerspective(60, 0, 1, 5, &m), "assertion failed: aspectRatio");
    EXPECT_DEATH(Mat4::createOrthographicOffCenter(1, 1, 0, 1, 0, 1, &m), "right != left");
    EXPECT_DEATH(Mat4::createOrthographicOffCenter(0, 1, 1, 1, 0, 1, &m), "top != bottom");
    EXPECT_DEATH(Mat4::createTranslation(1, 2, 3, nullptr), "assertion failed: dst");
    EXPECT_DEATH(m.transformPoint(nullptr), "assertion failed: point");
    // The casts pick an overload, since a bare nullptr would fit more than one pointer type.
    EXPECT_DEATH(m.transformVector(static_cast<Vec3*>(nullptr)), "assertion failed: vector");
    EXPECT_DEATH(m.set(static_cast<const float*>(nullptr)), "assertion failed: mat");
}

/*
 * Checks the 2D affine transform functions with small matrices whose results can be worked out by
 * hand: application to points, sizes and rectangles, composition, inversion, and conversion to and
 * from a 16-float matrix. The double-underscore functions are held to the same results as the
 * plain ones. Rectangle results go through a helper with a tolerance, while the coefficients are
 * compared almost exactly.
 */
#include "tern/math/AffineTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tern/math/Mat4.h"

using namespace tern;

namespace {
void expectTransform(const AffineTransform& t, float a, float b, float c, float d, float tx, float ty) {
    EXPECT_FLOAT_EQ(t.a, a);
    EXPECT_FLOAT_EQ(t.b, b);
    EXPECT_FLOAT_EQ(t.c, c);
    EXPECT_FLOAT_EQ(t.d, d);
    EXPECT_FLOAT_EQ(t.tx, tx);
    EXPECT_FLOAT_EQ(t.ty, ty);
}

// The tolerance is needed because a quarter turn built from a float pi leaves a cosine that is
// tiny but not zero.
void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-5f);
    EXPECT_NEAR(r.origin.y, y, 1e-5f);
    EXPECT_NEAR(r.size.width, w, 1e-5f);
    EXPECT_NEAR(r.size.height, h, 1e-5f);
}
}  // namespace

TEST(AffineTransform, IdentityAndMake) {
    expectTransform(AffineTransform(), 1, 0, 0, 1, 0, 0);
    EXPECT_TRUE(AffineTransformEqualToTransform(AffineTransformMakeIdentity(), AffineTransform::IDENTITY));
    EXPECT_TRUE(AffineTransformEqualToTransform(AffineTransformIdentity, AffineTransform::IDENTITY));
    // A difference of 1e-7 in ty already makes two transforms unequal, so equality does not
    // forgive rounding of that size.
    EXPECT_FALSE(AffineTransformEqualToTransform(AffineTransform::IDENTITY, AffineTransformMake(1, 0, 0, 1, 0, 1e-7f)));
    expectTransform(__TNAffineTransformMake(1, 2, 3, 4, 5, 6), 1, 2, 3, 4, 5, 6);
}

TEST(AffineTransform, ApplyToPointsAndSizes) {
    AffineTransform t = AffineTransformMake(2, 0, 0, 3, 10, 20);
    // x = 2 * 1 + 10 = 12 and y = 3 * 2 + 20 = 26.
    EXPECT_EQ(__TNPointApplyAffineTransform(Vec2(1, 2), t), Vec2(12, 26));
    EXPECT_EQ(PointApplyAffineTransform(Vec2(1, 2), t), Vec2(12, 26));
    // A size has no position, so the translation of 7 and 8 must not reach it.
    Size moved = __TNSizeApplyAffineTransform(Size(10, 5), AffineTransformMake(1, 0, 0, 1, 7, 8));
    EXPECT_EQ(moved.width, 10.0f);
    EXPECT_EQ(moved.height, 5.0f);
    Size scaled = SizeApplyAffineTransform(Size(10, 5), t);
    EXPECT_EQ(scaled.width, 20.0f);
    EXPECT_EQ(scaled.height, 15.0f);
    // The products and sums run in double: 16777216 + 1 survives before the rounding to float.
    AffineTransform big = AffineTransformMake(1, 0, 1, 0, -16777216, 0);
    // In float, 16777216 + 1 would round back to 16777216 and the result would be 0.
    EXPECT_EQ(__TNPointApplyAffineTransform(Vec2(16777216, 1), big).x, 1.0f);
}

TEST(AffineTransform, ComposeAndInvert) {
    AffineTransform translate = AffineTransformMake(1, 0, 0, 1, 10, 0);
    AffineTransform scale = AffineTransformMake(2, 0, 0, 2, 0, 0);
    AffineTransform both = AffineTransformConcat(translate, scale);
    // The first argument of the concatenation acts first: (1 + 10) * 2 = 22. The other order would
    // give 1 * 2 + 10 = 12.
    EXPECT_EQ(PointApplyAffineTransform(Vec2(1, 1), both), Vec2(22, 2));

    expectTransform(AffineTransformInvert(AffineTransformMake(2, 0, 0, 4, 6, 8)), 0.5f, 0, 0, 0.25f, -3, -2);
    // A zero determinant is not reported: the coefficients come out infinite or NaN, so a caller
    // has to test for that.
    AffineTransform singular = AffineTransformInvert(AffineTransformMake(0, 0, 0, 0, 0, 0));
    EXPECT_FALSE(std::isfinite(singular.a));
    EXPECT_FALSE(std::isfinite(singular.tx));

    // The new step acts before the existing transform, so the offset (1, 2) is doubled to (2, 4),
    // while scaling below leaves the old offset of 10 alone.
    expectTransform(AffineTransformTranslate(scale, 1, 2), 2, 0, 0, 2, 2, 4);
    expectTransform(AffineTransformScale(translate, 3, 4), 3, 0, 0, 4, 10, 0);
    AffineTransform turned = AffineTransformRotate(AffineTransform::IDENTITY, std::numbers::pi_v<float> / 2);
    Vec2 p = PointApplyAffineTransform(Vec2(1, 0), turned);
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);
}

TEST(AffineTransform, BoundingBoxesOfTransformedRectangles) {
    // This maps (x, y) to (-y, x), so a 10 by 20 rectangle lands on x -20 to 0 and y 0 to 10, with
    // width and height swapped.
    AffineTransform quarterTurn = AffineTransformMake(0, 1, -1, 0, 0, 0);
    expectRect(RectApplyAffineTransform(Rect(0, 0, 10, 20), quarterTurn), -20, 0, 20, 10);

    Mat4 m;
    Mat4::createRotationZ(std::numbers::pi_v<float> / 2, &m);
    m.m[12] = 5;
    expectRect(RectApplyTransform(Rect(0, 0, 10, 20), m), -15, 0, 20, 10);
    Vec2 p = PointApplyTransform(Vec2(1, 0), m);
    EXPECT_NEAR(p.x, 5.0f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);

    Mat4 a, b;
    Mat4::createTranslation(1, 2, 3, &a);
    Mat4::createScale(2, 2, 2, &b);
    Mat4 product = TransformConcat(a, b), expected = a * b;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(product.m[i], expected.m[i]);
}

TEST(AffineTransform, GLMatrixRoundTrip) {
    float gl[16];
    CGAffineToGL(AffineTransform::IDENTITY, gl);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(gl[i], Mat4::IDENTITY.m[i]) << i;

    AffineTransform t = AffineTransformMake(1.5f, 2, 3, 4, 5, 6.25f), back;
    CGAffineToGL(t, gl);
    GLToCGAffine(gl, &back);
    EXPECT_TRUE(AffineTransformEqualToTransform(t, back));

    // Only elements 0, 1, 4, 5, 12 and 13 carry the affine part; spoiling the other ten proves
    // that they are not read back.
    for (int i : {2, 3, 6, 7, 8, 9, 10, 11, 14, 15}) gl[i] = 99;
    GLToCGAffine(gl, &back);
    EXPECT_TRUE(AffineTransformEqualToTransform(t, back));
}

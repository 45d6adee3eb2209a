#pragma once
// Two-dimensional affine transforms: (x, y) maps to (a x + c y + tx, b x + d y + ty). The free functions
// build, combine, invert and apply them, apply a Mat4 to points and rectangles, and convert to and from
// the 16-float column-major array of a GL matrix. Plain values and pure functions; any thread.
#include "tern/math/ternGeometry.h"

namespace tern {

class Mat4;

struct AffineTransform {
    float a = 1.0f;  // (a, b): image of the x axis
    float b = 0.0f;
    float c = 0.0f;  // (c, d): image of the y axis
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    static const AffineTransform IDENTITY;
};

inline constexpr AffineTransform AffineTransformIdentity{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
inline constexpr AffineTransform AffineTransform::IDENTITY{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

AffineTransform __TNAffineTransformMake(float a, float b, float c, float d, float tx, float ty);
AffineTransform AffineTransformMakeIdentity();
// Computed in double precision, rounded to single per component.
Vec2 __TNPointApplyAffineTransform(const Vec2& point, const AffineTransform& t);
// The linear part only: a size carries no position.
Size __TNSizeApplyAffineTransform(const Size& size, const AffineTransform& t);
// Axis-aligned bounding box of the transformed rectangle.
Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t);
// The point (x, y, 0) through Mat4::transformPoint; its x and y.
Vec2 PointApplyTransform(const Vec2& point, const Mat4& transform);
// Axis-aligned bounding box of the rectangle's corners (z = 0) through Mat4::transformPoint.
Rect RectApplyTransform(const Rect& rect, const Mat4& transform);

// t with its translation moved by (tx, ty) in t's own axes.
AffineTransform AffineTransformTranslate(const AffineTransform& t, float tx, float ty);
AffineTransform AffineTransformScale(const AffineTransform& t, float sx, float sy);
AffineTransform AffineTransformRotate(const AffineTransform& t, float angle);
// Applies t1 first, then t2.
AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2);
// m1 x m2.
Mat4 TransformConcat(const Mat4& m1, const Mat4& m2);
// All six values exactly equal.
bool AffineTransformEqualToTransform(const AffineTransform& t1, const AffineTransform& t2);
// No test of the determinant: a singular transform yields infinities or NaN.
AffineTransform AffineTransformInvert(const AffineTransform& t);

// Fills the 16-float column-major matrix with columns (a, b, 0, 0), (c, d, 0, 0), (0, 0, 1, 0), (tx, ty, 0, 1).
void CGAffineToGL(const AffineTransform& t, float* m);
// Reads m[0], m[1], m[4], m[5], m[12], m[13]; the other elements are ignored.
void GLToCGAffine(const float* m, AffineTransform* t);

// Short names for the three make-and-apply helpers.
inline AffineTransform AffineTransformMake(float a, float b, float c, float d, float tx, float ty) {
    return __TNAffineTransformMake(a, b, c, d, tx, ty);
}
inline Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t) {
    return __TNPointApplyAffineTransform(point, t);
}
inline Size SizeApplyAffineTransform(const Size& size, const AffineTransform& t) {
    return __TNSizeApplyAffineTransform(size, t);
}

}  // namespace tern

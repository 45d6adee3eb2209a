/*
 * Maps points, sizes and rectangles through 2D affine transforms, and combines, inverts and
 * compares the transforms. A rectangle takes the same path for an affine transform and for a Mat4:
 * its four corners go through the matching point function and boundingBox wraps the results.
 * Translate, scale and rotate put the new step ahead of t, so it works in t's own axes. No state
 * is kept between calls.
 */
#include "tern/math/AffineTransform.h"

#include <algorithm>
#include <cmath>

#include "tern/math/Mat4.h"

namespace tern {

namespace {
// Bounding box of four corners, in the order left-bottom, right-bottom, left-top, right-top.
Rect boundingBox(const Vec2& lb, const Vec2& rb, const Vec2& lt, const Vec2& rt) {
    // After a turn or a mirror a different corner can be the extreme one, so all four are
    // compared. A 2 by 1 box at the origin turned a quarter has corners (0, 0), (0, 2), (-1, 0),
    // (-1, 2) and gives origin (-1, 0), size 1 by 2.
    float minX = std::min(std::min(lb.x, rb.x), std::min(lt.x, rt.x));
    float maxX = std::max(std::max(lb.x, rb.x), std::max(lt.x, rt.x));
    float minY = std::min(std::min(lb.y, rb.y), std::min(lt.y, rt.y));
    float maxY = std::max(std::max(lb.y, rb.y), std::max(lt.y, rt.y));
    return Rect(minX, minY, maxX - minX, maxY - minY);
}
}  // namespace

AffineTransform __TNAffineTransformMake(float a, float b, float c, float d, float tx, float ty) {
    return AffineTransform{a, b, c, d, tx, ty};
}

AffineTransform AffineTransformMakeIdentity() { return AffineTransformIdentity; }

Vec2 __TNPointApplyAffineTransform(const Vec2& point, const AffineTransform& t) {
    double x = double(t.a) * point.x + double(t.c) * point.y + t.tx;
    double y = double(t.b) * point.x + double(t.d) * point.y + t.ty;
    return Vec2(float(x), float(y));
}

// The result can be negative, as no box is taken: a quarter turn (0, 1, -1, 0) makes 2 by 1 into
// -1 by 2.
Size __TNSizeApplyAffineTransform(const Size& size, const AffineTransform& t) {
    double width = double(t.a) * size.width + double(t.c) * size.height;
    double height = double(t.b) * size.width + double(t.d) * size.height;
    return Size(float(width), float(height));
}

Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t) {
    float left = rect.getMinX(), right = rect.getMaxX(), bottom = rect.getMinY(), top = rect.getMaxY();
    return boundingBox(
        __TNPointApplyAffineTransform(Vec2(left, bottom), t), __TNPointApplyAffineTransform(Vec2(right, bottom), t),
        __TNPointApplyAffineTransform(Vec2(left, top), t), __TNPointApplyAffineTransform(Vec2(right, top), t));
}

Vec2 PointApplyTransform(const Vec2& point, const Mat4& transform) {
    Vec3 v(point.x, point.y, 0.0f);
    transform.transformPoint(&v);
    return Vec2(v.x, v.y);
}

Rect RectApplyTransform(const Rect& rect, const Mat4& transform) {
    float left = rect.getMinX(), right = rect.getMaxX(), bottom = rect.getMinY(), top = rect.getMaxY();
    return boundingBox(
        PointApplyTransform(Vec2(left, bottom), transform), PointApplyTransform(Vec2(right, bottom), transform),
        PointApplyTransform(Vec2(left, top), transform), PointApplyTransform(Vec2(right, top), transform));
}

// The offset passes through the linear part: with a = 2, moving by 3 adds 6 to tx.
AffineTransform AffineTransformTranslate(const AffineTransform& t, float tx, float ty) {
    return AffineTransform{t.a, t.b, t.c, t.d, t.tx + t.a * tx + t.c * ty, t.ty + t.b * tx + t.d * ty};
}

AffineTransform AffineTransformScale(const AffineTransform& t, float sx, float sy) {
    return AffineTransform{t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty};
}

// The angle is in radians. The translation stays, because the turn happens before t moves the
// point.
AffineTransform AffineTransformRotate(const AffineTransform& t, float angle) {
    float sn = std::sin(angle);
    float cs = std::cos(angle);
    return AffineTransform{
        t.a * cs + t.c * sn, t.b * cs + t.d * sn, t.c * cs - t.a * sn, t.d * cs - t.b * sn, t.tx, t.ty};
}

// Order matters: doubling then moving by 5 gives tx = 5, the reverse gives tx = 10.
AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2) {
    return AffineTransform{t1.a * t2.a + t1.b * t2.c,           t1.a * t2.b + t1.b * t2.d,
                           t1.c * t2.a + t1.d * t2.c,           t1.c * t2.b + t1.d * t2.d,
                           t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

Mat4 TransformConcat(const Mat4& m1, const Mat4& m2) { return m1 * m2; }

bool AffineTransformEqualToTransform(const AffineTransform& t1, const AffineTransform& t2) {
    return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx && t1.ty == t2.ty;
}

// The new translation undoes the old one in inverted axes: a = d = 2, tx = 6 gives a = 0.5, tx =
// -3.
AffineTransform AffineTransformInvert(const AffineTransform& t) {
    float k = 1.0f / (t.a * t.d - t.b * t.c);
    return AffineTransform{
        k * t.d, -k * t.b, -k * t.c, k * t.a, k * (t.c * t.ty - t.d * t.tx), k * (t.b * t.tx - t.a * t.ty)};
}

void CGAffineToGL(const AffineTransform& t, float* m) {
    m[0] = t.a;
    m[1] = t.b;
    m[2] = 0.0f;
    m[3] = 0.0f;
    m[4] = t.c;
    m[5] = t.d;
    m[6] = 0.0f;
    m[7] = 0.0f;
    m[8] = 0.0f;
    m[9] = 0.0f;
    m[10] = 1.0f;
    m[11] = 0.0f;
    m[12] = t.tx;
    m[13] = t.ty;
    m[14] = 0.0f;
    m[15] = 1.0f;
}

// Undoes CGAffineToGL exactly, but a matrix that also acts on z or w loses that part.
void GLToCGAffine(const float* m, AffineTransform* t) {
    t->a = m[0];
    t->b = m[1];
    t->c = m[4];
    t->d = m[5];
    t->tx = m[12];
    t->ty = m[13];
}

}  // namespace tern

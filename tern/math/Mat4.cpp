/*
 * Builds, combines, inverts, applies and takes apart 4 x 4 float matrices stored column by column,
 * with the translation in m[12] to m[14]. The create functions write a fresh matrix into dst; the
 * rotate, scale and translate members build such a matrix locally and multiply it on the right, so
 * the new step reaches a point before the existing ones. In-place forms pass this as both source
 * and destination. Matrix arithmetic goes through lanes() into the MathUtil kernels, whose operand
 * type depends on TN_MATH_SSE. The scale, rotation and translation getters all rest on decompose.
 */
#include "tern/math/Mat4.h"

#include <cmath>
#include <cstring>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/math/MathUtil.h"
#include "tern/math/Quaternion.h"

namespace tern {

namespace {
// Smallest determinant or axis length that is still divided by; inverse() and decompose() give up
// below it.
constexpr float kTolerance = 2.0e-37f;
constexpr float kEpsilon = 1.0e-6f;
// Used by createPerspective alone, which takes degrees; the rotation functions take radians.
constexpr float kDegToRad = 0.0174532924f;
constexpr float kPiOver2 = 1.57079632679489661923f;

#ifdef TN_MATH_SSE
// The matrix storage seen as four aligned columns (__m128 may alias float).
inline const __m128* lanes(const Mat4& mat) { return reinterpret_cast<const __m128*>(mat.m); }
// Access through __m128 needs 16-byte alignment, so in SSE builds a Mat4 must keep it wherever it
// is stored, heap and containers included.
inline __m128* lanes(Mat4* mat) { return reinterpret_cast<__m128*>(mat->m); }
#else
// Without SSE the kernels take the float storage itself.
inline const float* lanes(const Mat4& mat) { return mat.m; }
inline float* lanes(Mat4* mat) { return mat->m; }
#endif

// The 2 x 2 minors of the column-major storage: of the first two columns' row pairs (a) and of the last
// two's (b); the determinant and the adjugate are built from them.
struct Minors {
    // Both groups run through the row pairs in the same order: 01, 02, 03, 12, 13, 23.
    explicit Minors(const float* m)
        : a0(m[0] * m[5] - m[1] * m[4]),
          a1(m[0] * m[6] - m[2] * m[4]),
          a2(m[0] * m[7] - m[3] * m[4]),
          a3(m[1] * m[6] - m[2] * m[5]),
          a4(m[1] * m[7] - m[3] * m[5]),
          a5(m[2] * m[7] - m[3] * m[6]),
          b0(m[8] * m[13] - m[9] * m[12]),
          b1(m[8] * m[14] - m[10] * m[12]),
          b2(m[8] * m[15] - m[11] * m[12]),
          b3(m[9] * m[14] - m[10] * m[13]),
          b4(m[9] * m[15] - m[11] * m[13]),
          b5(m[10] * m[15] - m[11] * m[14]) {}
    // Expansion along the first two columns: each a is paired with the b of the two rows it leaves
    // out, so a0 (rows 0, 1) meets b5 (rows 2, 3). For the identity just that product is non-zero,
    // giving 1.
    float determinant() const { return a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0; }

    // The structured binding in inverse() names these fields by position, so a change of order
    // here must be repeated there.
    float a0, a1, a2, a3, a4, a5, b0, b1, b2, b3, b4, b5;
};

// Sine and cosine in double precision from the single-precision angle, each rounded to single.
inline float sinOf(float angle) { return float(std::sin(double(angle))); }
inline float cosOf(float angle) { return float(std::cos(double(angle))); }
}  // namespace

// constinit fixes both values at compile time, so static objects elsewhere can use them during
// start-up, whatever the initialisation order.
constinit const Mat4 Mat4::IDENTITY(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
constinit const Mat4 Mat4::ZERO(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);

Mat4::Mat4(const float* mat) { set(mat); }

void Mat4::createLookAt(const Vec3& eyePosition, const Vec3& targetPosition, const Vec3& up, Mat4* dst) {
    createLookAt(eyePosition.x, eyePosition.y, eyePosition.z, targetPosition.x, targetPosition.y, targetPosition.z,
                 up.x, up.y, up.z, dst);
}

// Builds the matrix that takes world coordinates to the eye's own, looking down -z. With the eye
// at (0, 0, 5), the target at the origin and up along y, the axes are those of the world and d[14]
// = -5, so the target lands at z = -5.
void Mat4::createLookAt(float eyePositionX, float eyePositionY, float eyePositionZ, float targetPositionX,
                        float targetPositionY, float targetPositionZ, float upX, float upY, float upZ, Mat4* dst) {
    TN_ASSERT(dst, "");
    Vec3 eye(eyePositionX, eyePositionY, eyePositionZ);
    Vec3 target(targetPositionX, targetPositionY, targetPositionZ);
    Vec3 up(upX, upY, upZ);
    up.normalize();

    Vec3 zaxis;
    // Points from the target back to the eye, so the two positions must differ for the axis to
    // have a direction.
    Vec3::subtract(eye, target, &zaxis);
    zaxis.normalize();
    Vec3 xaxis;
    // up need not be perpendicular to the view direction, but it must not be parallel to it: the
    // cross product would be zero and leave no x axis. The y axis is then derived from the other
    // two, which makes all three perpendicular.
    Vec3::cross(up, zaxis, &xaxis);
    xaxis.normalize();
    Vec3 yaxis;
    Vec3::cross(zaxis, xaxis, &yaxis);
    yaxis.normalize();

    // The axes fill the rows, not the columns, since the inverse of a rotation is its transpose.
    // The last column is minus the eye's position measured along each axis, which sends the eye to
    // the origin.
    float* d = dst->m;
    d[0] = xaxis.x;
    d[1] = yaxis.x;
    d[2] = zaxis.x;
    d[3] = 0.0f;
    d[4] = xaxis.y;
    d[5] = yaxis.y;
    d[6] = zaxis.y;
    d[7] = 0.0f;
    d[8] = xaxis.z;
    d[9] = yaxis.z;
    d[10] = zaxis.z;
    d[11] = 0.0f;
    d[12] = -Vec3::dot(xaxis, eye);
    d[13] = -Vec3::dot(yaxis, eye);
    d[14] = -Vec3::dot(zaxis, eye);
    d[15] = 1.0f;
}

// fieldOfView is the full vertical angle in degrees. Depth runs from -1 at the near plane to 1 at
// the far one after division by w: with planes 1 and 3, m[10] = -2 and m[14] = -3, so z = -1 gives
// -1 / 1 and z = -3 gives 3 / 3.
void Mat4::createPerspective(float fieldOfView, float aspectRatio, float zNearPlane, float zFarPlane, Mat4* dst) {
    TN_ASSERT(dst, "");
    TN_ASSERT(zFarPlane != zNearPlane, "");
    float f_n = 1.0f / (zFarPlane - zNearPlane);
    float theta = fieldOfView * kDegToRad * 0.5f;
    // Half the angle must stay off multiples of a quarter turn, where the tangent is zero or
    // unbounded; a field of view of 0 or 180 degrees ends here. The return comes before dst is
    // written, so dst keeps its former contents.
    if (std::fabs(std::fmod(double(theta), double(kPiOver2))) < double(kEpsilon)) {
        log("Invalid field of view value (%f) causes attempted calculation tan(%f), which is undefined.",
            double(fieldOfView), double(theta));
        return;
    }
    float divisor = float(std::tan(double(theta)));
    TN_ASSERT(divisor, "");
    float factor = 1.0f / divisor;

    dst->setZero();
    TN_ASSERT(aspectRatio, "");
    dst->m[0] = (1.0f / aspectRatio) * factor;
    dst->m[5] = factor;
    dst->m[10] = (-(zFarPlane + zNearPlane)) * f_n;
    // Puts -z into w, so that the later division shrinks distant points.
    dst->m[11] = -1.0f;
    dst->m[14] = -2.0f * zFarPlane * zNearPlane * f_n;
}

void Mat4::createOrthographic(float width, float height, float zNearPlane, float zFarPlane, Mat4* dst) {
    float halfWidth = width / 2.0f;
    float halfHeight = height / 2.0f;
    createOrthographicOffCenter(-halfWidth, halfWidth, -halfHeight, halfHeight, zNearPlane, zFarPlane, dst);
}

// Maps the box onto -1 to 1 on each axis, with the planes given as distances along -z. For left 0
// and right 800, m[0] = 0.0025 and m[12] = -1, so x = 0 gives -1 and x = 800 gives 1. w stays 1,
// so size does not change with distance.
void Mat4::createOrthographicOffCenter(float left, float right, float bottom, float top, float zNearPlane,
                                       float zFarPlane, Mat4* dst) {
    TN_ASSERT(dst, "");
    TN_ASSERT(right != left, "");
    TN_ASSERT(top != bottom, "");
    TN_ASSERT(zFarPlane != zNearPlane, "");
    dst->setZero();
    dst->m[0] = 2.0f / (right - left);
    dst->m[5] = 2.0f / (top - bottom);
    dst->m[10] = 2.0f / (zNearPlane - zFarPlane);
    dst->m[12] = (left + right) / (left - right);
    dst->m[13] = (top + bottom) / (bottom - top);
    dst->m[14] = (zNearPlane + zFarPlane) / (zNearPlane - zFarPlane);
    dst->m[15] = 1.0f;
}

namespace {
// Places an object at objectPosition, turned so that its local -z axis points at the camera.
void createBillboardHelper(const Vec3& objectPosition, const Vec3& cameraPosition, const Vec3& cameraUpVector,
                           const Vec3* cameraForwardVector, Mat4* dst) {
    Vec3 delta(objectPosition, cameraPosition);
    // The squared distance is compared, so the limit is a distance of about 0.001.
    bool isSufficientDelta = delta.lengthSquared() > kEpsilon;

    dst->setIdentity();
    dst->m[12] = objectPosition.x;
    dst->m[13] = objectPosition.y;
    dst->m[14] = objectPosition.z;

    // Without a forward vector a camera sitting on the object gives no direction: a pure translation.
    if (!cameraForwardVector && !isSufficientDelta) return;

    // When the camera is practically on the object, a point one forward vector behind the object
    // stands in for it, and the object then lines up with the camera's view direction.
    Vec3 target = isSufficientDelta ? cameraPosition : objectPosition - *cameraForwardVector;
    Mat4 lookAt;
    Mat4::createLookAt(objectPosition, target, cameraUpVector, &lookAt);
    // The look-at matrix goes from world to object, so its 3 x 3 part is copied transposed to get
    // the opposite direction: m[1] comes from m[4]. Its translation is not copied, which keeps the
    // position set above.
    dst->m[0] = lookAt.m[0];
    dst->m[1] = lookAt.m[4];
    dst->m[2] = lookAt.m[8];
    dst->m[4] = lookAt.m[1];
    dst->m[5] = lookAt.m[5];
    dst->m[6] = lookAt.m[9];
    dst->m[8] = lookAt.m[2];
    dst->m[9] = lookAt.m[6];
    dst->m[10] = lookAt.m[10];
}
}  // namespace

void Mat4::createBillboard(const Vec3& objectPosition, const Vec3& cameraPosition, const Vec3& cameraUpVector,
                           Mat4* dst) {
    createBillboardHelper(objectPosition, cameraPosition, cameraUpVector, nullptr, dst);
}

void Mat4::createBillboard(const Vec3& objectPosition, const Vec3& cameraPosition, const Vec3& cameraUpVector,
                           const Vec3& cameraForwardVector, Mat4* dst) {
    createBillboardHelper(objectPosition, cameraPosition, cameraUpVector, &cameraForwardVector, dst);
}

void Mat4::createScale(const Vec3& scale, Mat4* dst) { createScale(scale.x, scale.y, scale.z, dst); }

void Mat4::createScale(float xScale, float yScale, float zScale, Mat4* dst) {
    TN_ASSERT(dst, "");
    *dst = IDENTITY;
    dst->m[0] = xScale;
    dst->m[5] = yScale;
    dst->m[10] = zScale;
}

// q must have unit length; it is not normalised here, and another length would distort the result.
// For a quarter turn about z, z = w = 0.7071, so zz2 and wz2 are both 1, d[0] = 0 and d[1] = 1:
// the x axis turns onto y.
void Mat4::createRotation(const Quaternion& q, Mat4* dst) {
    TN_ASSERT(dst, "");
    float x2 = q.x + q.x;
    float y2 = q.y + q.y;
    float z2 = q.z + q.z;

    float xx2 = q.x * x2;
    float yy2 = q.y * y2;
    float zz2 = q.z * z2;
    float xy2 = q.x * y2;
    float xz2 = q.x * z2;
    float yz2 = q.y * z2;
    float wx2 = q.w * x2;
    float wy2 = q.w * y2;
    float wz2 = q.w * z2;

    float* d = dst->m;
    d[0] = 1.0f - yy2 - zz2;
    d[1] = xy2 + wz2;
    d[2] = xz2 - wy2;
    d[3] = 0.0f;
    d[4] = xy2 - wz2;
    d[5] = 1.0f - xx2 - zz2;
    d[6] = yz2 + wx2;
    d[7] = 0.0f;
    d[8] = xz2 + wy2;
    d[9] = yz2 - wx2;
    d[10] = 1.0f - xx2 - yy2;
    d[11] = 0.0f;
    d[12] = 0.0f;
    d[13] = 0.0f;
    d[14] = 0.0f;
    d[15] = 1.0f;
}

void Mat4::createRotation(const Vec3& axis, float angle, Mat4* dst) {
    TN_ASSERT(dst, "");
    float x = axis.x;
    float y = axis.y;
    float z = axis.z;

    // n is first the squared length and then, after the root, the length itself: axis (0, 0, 2)
    // gives 4, then 2, and z becomes 1.
    float n = x * x + y * y + z * z;
    if (n != 1.0f) {
        n = float(std::sqrt(double(n)));
        // A vanishing axis is used as it is rather than blown up.
        if (n > kEpsilon) {
            x /= n;
            y /= n;
            z /= n;
        }
    }

    // Axis-angle formula: the part along the axis is kept through t, the part across it is turned
    // through c and s. The angle is in radians, and a positive one about z turns x toward y.
    float c = cosOf(angle);
    float s = sinOf(angle);
    float t = 1.0f - c;
    float tx = t * x;
    float ty = t * y;
    float tz = t * z;
    float txy = tx * y;
    float txz = tx * z;
    float tyz = ty * z;
    float sx = s * x;
    float sy = s * y;
    float sz = s * z;

    float* d = dst->m;
    d[0] = c + tx * x;
    d[1] = txy + sz;
    d[2] = txz - sy;
    d[3] = 0.0f;
    d[4] = txy - sz;
    d[5] = c + ty * y;
    d[6] = tyz + sx;
    d[7] = 0.0f;
    d[8] = txz + sy;
    d[9] = tyz - sx;
    d[10] = c + tz * z;
    d[11] = 0.0f;
    d[12] = 0.0f;
    d[13] = 0.0f;
    d[14] = 0.0f;
    d[15] = 1.0f;
}

// A positive angle turns y toward z.
void Mat4::createRotationX(float angle, Mat4* dst) {
    TN_ASSERT(dst, "");
    *dst = IDENTITY;
    float c = cosOf(angle);
    float s = sinOf(angle);
    dst->m[5] = c;
    dst->m[6] = s;
    dst->m[9] = -s;
    dst->m[10] = c;
}

// A positive angle turns z toward x, which is why the minus sign sits at m[2] here and not in the
// later column as for X and Z.
void Mat4::createRotationY(float angle, Mat4* dst) {
    TN_ASSERT(dst, "");
    *dst = IDENTITY;
    float c = cosOf(angle);
    float s = sinOf(angle);
    dst->m[0] = c;
    dst->m[2] = -s;
    dst->m[8] = s;
    dst->m[10] = c;
}

// A positive angle turns x toward y: a quarter turn sends (1, 0, 0) to (0, 1, 0).
void Mat4::createRotationZ(float angle, Mat4* dst) {
    TN_ASSERT(dst, "");
    *dst = IDENTITY;
    float c = cosOf(angle);
    float s = sinOf(angle);
    dst->m[0] = c;
    dst->m[1] = s;
    dst->m[4] = -s;
    dst->m[5] = c;
}

void Mat4::createTranslation(const Vec3& translation, Mat4* dst) {
    createTranslation(translation.x, translation.y, translation.z, dst);
}

void Mat4::createTranslation(float xTranslation, float yTranslation, float zTranslation, Mat4* dst) {
    TN_ASSERT(dst, "");
    *dst = IDENTITY;
    dst->m[12] = xTranslation;
    dst->m[13] = yTranslation;
    dst->m[14] = zTranslation;
}

void Mat4::add(float scalar) { add(scalar, this); }

void Mat4::add(float scalar, Mat4* dst) const {
    TN_ASSERT(dst, "");
    MathUtil::addMatrix(lanes(*this), scalar, lanes(dst));
}

void Mat4::add(const Mat4& mat) { add(*this, mat, this); }

void Mat4::add(const Mat4& m1, const Mat4& m2, Mat4* dst) {
    TN_ASSERT(dst, "");
    MathUtil::addMatrix(lanes(m1), lanes(m2), lanes(dst));
}

void Mat4::subtract(const Mat4& mat) { subtract(*this, mat, this); }

void Mat4::subtract(const Mat4& m1, const Mat4& m2, Mat4* dst) {
    TN_ASSERT(dst, "");
    MathUtil::subtractMatrix(lanes(m1), lanes(m2), lanes(dst));
}

void Mat4::multiply(float scalar) { multiply(*this, scalar, this); }

void Mat4::multiply(float scalar, Mat4* dst) const { multiply(*this, scalar, dst); }

void Mat4::multiply(const Mat4& mat, float scalar, Mat4* dst) {
    TN_ASSERT(dst, "");
    MathUtil::multiplyMatrix(lanes(mat), scalar, lanes(dst));
}

// The same storage is input and output here, so the kernel has to read what it needs before
// overwriting it; the same holds for the other in-place forms.
void Mat4::multiply(const Mat4& mat) { multiply(*this, mat, this); }

void Mat4::multiply(const Mat4& m1, const Mat4& m2, Mat4* dst) {
    TN_ASSERT(dst, "");
    MathUtil::multiplyMatrix(lanes(m1), lanes(m2), lanes(dst));
}

void Mat4::negate() {
#ifdef TN_MATH_SSE
    MathUtil::negateMatrix(lanes(*this), lanes(this));
#else
    // The four-lane kernel computes 0 - e; keep that (+0 for a zero) here too.
    for (float& e : m) e = 0.0f - e;
#endif
}

Mat4 Mat4::getNegated() const {
    Mat4 mat(*this);
    mat.negate();
    return mat;
}

void Mat4::transpose() { MathUtil::transposeMatrix(lanes(*this), lanes(this)); }

Mat4 Mat4::getTransposed() const {
    Mat4 mat(*this);
    mat.transpose();
    return mat;
}

void Mat4::rotate(const Quaternion& q) { rotate(q, this); }

// The turn comes before this matrix's own translation, so m[12] to m[14] keep their values. r is a
// separate matrix, which lets dst be this.
void Mat4::rotate(const Quaternion& q, Mat4* dst) const {
    Mat4 r;
    createRotation(q, &r);
    multiply(*this, r, dst);
}

void Mat4::rotate(const Vec3& axis, float angle) { rotate(axis, angle, this); }

void Mat4::rotate(const Vec3& axis, float angle, Mat4* dst) const {
    Mat4 r;
    createRotation(axis, angle, &r);
    multiply(*this, r, dst);
}

void Mat4::rotateX(float angle) { rotateX(angle, this); }

void Mat4::rotateX(float angle, Mat4* dst) const {
    Mat4 r;
    createRotationX(angle, &r);
    multiply(*this, r, dst);
}

void Mat4::rotateY(float angle) { rotateY(angle, this); }

void Mat4::rotateY(float angle, Mat4* dst) const {
    Mat4 r;
    createRotationY(angle, &r);
    multiply(*this, r, dst);
}

void Mat4::rotateZ(float angle) { rotateZ(angle, this); }

void Mat4::rotateZ(float angle, Mat4* dst) const {
    Mat4 r;
    createRotationZ(angle, &r);
    multiply(*this, r, dst);
}

void Mat4::scale(float value) { scale(value, value, value, this); }

void Mat4::scale(float value, Mat4* dst) const { scale(value, value, value, dst); }

void Mat4::scale(float xScale, float yScale, float zScale) { scale(xScale, yScale, zScale, this); }

// Stretches the three axis columns and leaves the translation column alone, so an object grows in
// place.
void Mat4::scale(float xScale, float yScale, float zScale, Mat4* dst) const {
    Mat4 s;
    createScale(xScale, yScale, zScale, &s);
    multiply(*this, s, dst);
}

void Mat4::scale(const Vec3& s) { scale(s.x, s.y, s.z, this); }

void Mat4::scale(const Vec3& s, Mat4* dst) const { scale(s.x, s.y, s.z, dst); }

void Mat4::translate(float x, float y, float z) { translate(x, y, z, this); }

// The offset is measured in this matrix's axes: under a scale of 2, moving x by 3 adds 6 to m[12].
void Mat4::translate(float x, float y, float z, Mat4* dst) const {
    Mat4 t;
    createTranslation(x, y, z, &t);
    multiply(*this, t, dst);
}

void Mat4::translate(const Vec3& t) { translate(t.x, t.y, t.z, this); }

void Mat4::translate(const Vec3& t, Mat4* dst) const { translate(t.x, t.y, t.z, dst); }

float Mat4::determinant() const { return Minors(m).determinant(); }

// Divides the adjugate by the determinant. On false the matrix is unchanged, because nothing is
// written before the test. A uniform scale of 2 has determinant 8 and n[0] = 2 * 2 = 4, giving
// 0.5.
bool Mat4::inverse() {
    const Minors minors(m);
    const float det = minors.determinant();
    // A NaN determinant passes and yields a NaN matrix.
    if (std::fabs(double(det)) <= double(kTolerance)) return false;

    const auto& [a0, a1, a2, a3, a4, a5, b0, b1, b2, b3, b4, b5] = minors;
    // The entries below read m throughout, so they are collected in a separate matrix; writing
    // straight into m would spoil the later terms.
    Mat4 adjugate;
    float* n = adjugate.m;
    n[0] = m[5] * b5 - m[6] * b4 + m[7] * b3;
    n[1] = -m[1] * b5 + m[2] * b4 - m[3] * b3;
    n[2] = m[13] * a5 - m[14] * a4 + m[15] * a3;
    n[3] = -m[9] * a5 + m[10] * a4 - m[11] * a3;
    n[4] = -m[4] * b5 + m[6] * b2 - m[7] * b1;
    n[5] = m[0] * b5 - m[2] * b2 + m[3] * b1;
    n[6] = -m[12] * a5 + m[14] * a2 - m[15] * a1;
    n[7] = m[8] * a5 - m[10] * a2 + m[11] * a1;
    n[8] = m[4] * b4 - m[5] * b2 + m[7] * b0;
    n[9] = -m[0] * b4 + m[1] * b2 - m[3] * b0;
    n[10] = m[12] * a4 - m[13] * a2 + m[15] * a0;
    n[11] = -m[8] * a4 + m[9] * a2 - m[11] * a0;
    n[12] = -m[4] * b3 + m[5] * b1 - m[6] * b0;
    n[13] = m[0] * b3 - m[1] * b1 + m[2] * b0;
    n[14] = -m[12] * a3 + m[13] * a1 - m[14] * a0;
    n[15] = m[8] * a3 - m[9] * a1 + m[10] * a0;

    multiply(adjugate, 1.0f / det, this);
    return true;
}

// If inverse() refuses, the result is a plain copy of this matrix; a caller that must tell the
// cases apart has to call inverse() itself.
Mat4 Mat4::getInversed() const {
    Mat4 mat(*this);
    mat.inverse();
    return mat;
}

// w = 1 lets the translation take part. The coordinates are passed by value, so the point can be
// overwritten with its own result.
void Mat4::transformPoint(Vec3* point) const {
    TN_ASSERT(point, "");
    transformVector(point->x, point->y, point->z, 1.0f, point);
}

void Mat4::transformPoint(const Vec3& point, Vec3* dst) const {
    TN_ASSERT(dst, "");
    transformVector(point.x, point.y, point.z, 1.0f, dst);
}

// w = 0 leaves the translation out, as suits a direction: a matrix that only moves by 5 returns
// (1, 0, 0) unchanged.
void Mat4::transformVector(Vec3* vector) const {
    TN_ASSERT(vector, "");
    transformVector(vector->x, vector->y, vector->z, 0.0f, vector);
}

void Mat4::transformVector(const Vec3& vector, Vec3* dst) const {
    transformVector(vector.x, vector.y, vector.z, 0.0f, dst);
}

// Just x, y and z are handed back, and this function does not divide by w; a caller projecting
// with a perspective matrix needs the Vec4 form to get w.
void Mat4::transformVector(float x, float y, float z, float w, Vec3* dst) const {
    TN_ASSERT(dst, "");
    float out[3];
    MathUtil::transformVec4(m, x, y, z, w, out);
    dst->set(out[0], out[1], out[2]);
}

void Mat4::transformVector(Vec4* vector) const {
    TN_ASSERT(vector, "");
    transformVector(*vector, vector);
}

// Both branches rely on Vec4 holding its four floats in a row starting at x, and the SSE one also
// on 16-byte alignment. The in-place overload passes one object as both arguments.
void Mat4::transformVector(const Vec4& vector, Vec4* dst) const {
    TN_ASSERT(dst, "");
#ifdef TN_MATH_SSE
    MathUtil::transformVec4(lanes(*this), reinterpret_cast<const __m128&>(vector), reinterpret_cast<__m128&>(*dst));
#else
    MathUtil::transformVec4(m, &vector.x, &dst->x);
#endif
}

// Each output may be null and is then skipped. Translation and scale are written before the test
// that can fail, so they are filled in even when false is returned; the rotation is not. The
// bottom row is not checked, and a sheared matrix has no exact answer in these three parts.
bool Mat4::decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const {
    if (translation) translation->set(m[12], m[13], m[14]);
    if (!scale && !rotation) return true;

    Vec3 xaxis(m[0], m[1], m[2]);
    Vec3 yaxis(m[4], m[5], m[6]);
    Vec3 zaxis(m[8], m[9], m[10]);
    float scaleX = xaxis.length();
    float scaleY = yaxis.length();
    float scaleZ = zaxis.length();
    // A negative determinant means a mirrored frame: the sign goes to z.
    if (determinant() < 0) scaleZ = -scaleZ;

    if (scale) scale->set(scaleX, scaleY, scaleZ);
    if (!rotation) return true;

    // An axis of no length has no direction to recover. scaleZ can be negative here, hence its
    // absolute value; the other two are plain lengths.
    if (scaleX < kTolerance || scaleY < kTolerance || std::fabs(double(scaleZ)) < double(kTolerance)) return false;

    xaxis.scale(1.0f / scaleX);
    yaxis.scale(1.0f / scaleY);
    // Dividing by a negative scaleZ flips the axis, which leaves a proper rotation. A mirror in x
    // thus comes out as scale (1, 1, -1) with a half turn about y.
    zaxis.scale(1.0f / scaleZ);

    // For a rotation this sum equals four times w squared. The identity gives 4, so s = 0.25 and w
    // = 1. Near a half turn it approaches zero and w can't serve as a divisor, so the branches
    // below start from the component with the largest diagonal entry.
    float trace = xaxis.x + yaxis.y + zaxis.z + 1.0f;
    if (trace > kEpsilon) {
        float s = float(0.5 / std::sqrt(double(trace)));
        rotation->w = 0.25f / s;
        rotation->x = (yaxis.z - zaxis.y) * s;
        rotation->y = (zaxis.x - xaxis.z) * s;
        rotation->z = (xaxis.y - yaxis.x) * s;
    } else if (xaxis.x > yaxis.y && xaxis.x > zaxis.z) {
        // Here the root holds four times x squared. A half turn about x gives 4, so s = 0.25, x =
        // 1 and w = 0.
        float s = float(0.5 / std::sqrt(double(1.0f + xaxis.x - yaxis.y - zaxis.z)));
        rotation->w = (yaxis.z - zaxis.y) * s;
        rotation->x = 0.25f / s;
        rotation->y = (yaxis.x + xaxis.y) * s;
        rotation->z = (zaxis.x + xaxis.z) * s;
    } else if (yaxis.y > zaxis.z) {
        float s = float(0.5 / std::sqrt(double(1.0f + yaxis.y - xaxis.x - zaxis.z)));
        rotation->w = (zaxis.x - xaxis.z) * s;
        rotation->x = (yaxis.x + xaxis.y) * s;
        rotation->y = 0.25f / s;
        rotation->z = (zaxis.y + yaxis.z) * s;
    } else {
        float s = float(0.5 / std::sqrt(double(1.0f + zaxis.z - xaxis.x - yaxis.y)));
        rotation->w = (xaxis.y - yaxis.x) * s;
        rotation->x = (zaxis.x + xaxis.z) * s;
        rotation->y = (zaxis.y + yaxis.z) * s;
        rotation->z = 0.25f / s;
    }
    return true;
}

// Ignoring the result loses nothing: without a rotation output decompose returns true before its
// length test.
void Mat4::getScale(Vec3* scale) const { decompose(scale, nullptr, nullptr); }

// On false the quaternion keeps its former value.
bool Mat4::getRotation(Quaternion* rotation) const { return decompose(nullptr, rotation, nullptr); }

void Mat4::getTranslation(Vec3* translation) const { decompose(nullptr, nullptr, translation); }

// The direction getters read the axis columns as stored, so a scaled matrix gives vectors of that
// scale, not of unit length.
void Mat4::getUpVector(Vec3* dst) const {
    TN_ASSERT(dst, "");
    dst->set(m[4], m[5], m[6]);
}

void Mat4::getDownVector(Vec3* dst) const {
    TN_ASSERT(dst, "");
    dst->set(-m[4], -m[5], -m[6]);
}

void Mat4::getLeftVector(Vec3* dst) const {
    TN_ASSERT(dst, "");
    dst->set(-m[0], -m[1], -m[2]);
}

void Mat4::getRightVector(Vec3* dst) const {
    TN_ASSERT(dst, "");
    dst->set(m[0], m[1], m[2]);
}

// Forward is -z, the same convention as in createLookAt.
void Mat4::getForwardVector(Vec3* dst) const {
    TN_ASSERT(dst, "");
    dst->set(-m[8], -m[9], -m[10]);
}

void Mat4::getBackVector(Vec3* dst) const {
    TN_ASSERT(dst, "");
    dst->set(m[8], m[9], m[10]);
}

// Compares bits, not values: rounding error or a -0 in place of 0 makes it false.
bool Mat4::isIdentity() const { return std::memcmp(m, IDENTITY.m, sizeof(m)) == 0; }

void Mat4::set(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
               float m32, float m33, float m34, float m41, float m42, float m43, float m44) {
    *this = Mat4(m11, m12, m13, m14, m21, m22, m23, m24, m31, m32, m33, m34, m41, m42, m43, m44);
}

// mat must hold 16 floats in column order; the byte copy asks no SSE alignment of it.
void Mat4::set(const float* mat) {
    TN_ASSERT(mat, "");
    std::memcpy(m, mat, sizeof(m));
}

void Mat4::setZero() { std::memset(m, 0, sizeof(m)); }

Mat4 Mat4::operator*(const Mat4& mat) const {
    Mat4 result;
    multiply(*this, mat, &result);
    return result;
}

// a *= b gives a * b, so b reaches a point first.
Mat4& Mat4::operator*=(const Mat4& mat) {
    multiply(mat);
    return *this;
}

}  // namespace tern

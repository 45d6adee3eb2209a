#include "tern/math/Quaternion.h"

#include <cmath>

#include "tern/base/Macros.h"
#include "tern/math/Mat4.h"
#include "tern/math/Vec3.h"

namespace tern {

namespace {
constexpr float kEpsilon = 1.0e-6f;
constexpr float kSquadEpsilon = 1.0e-5f;
}  // namespace

constinit const Quaternion Quaternion::ZERO(0.0f, 0.0f, 0.0f, 0.0f);

Quaternion::Quaternion(const float* array) { set(array); }

Quaternion::Quaternion(const Mat4& m) { set(m); }

Quaternion::Quaternion(const Vec3& axis, float angle) { set(axis, angle); }

const Quaternion& Quaternion::identity() {
    static const Quaternion value(0.0f, 0.0f, 0.0f, 1.0f);
    return value;
}

const Quaternion& Quaternion::zero() {
    static const Quaternion value(0.0f, 0.0f, 0.0f, 0.0f);
    return value;
}

void Quaternion::createFromRotationMatrix(const Mat4& m, Quaternion* dst) { m.getRotation(dst); }

void Quaternion::createFromAxisAngle(const Vec3& axis, float angle, Quaternion* dst) {
    TN_ASSERT(dst, "");
    float halfAngle = angle * 0.5f;
    float sinHalfAngle = std::sin(halfAngle);
    Vec3 normal(axis);
    normal.normalize();
    dst->x = normal.x * sinHalfAngle;
    dst->y = normal.y * sinHalfAngle;
    dst->z = normal.z * sinHalfAngle;
    dst->w = std::cos(halfAngle);
}

Quaternion Quaternion::getConjugated() const {
    Quaternion q(*this);
    q.conjugate();
    return q;
}

bool Quaternion::inverse() {
    float n = x * x + y * y + z * z + w * w;
    if (n == 1.0f) {
        conjugate();
        return true;
    }
    if (n < kEpsilon) return false;
    n = 1.0f / n;
    x = -x * n;
    y = -y * n;
    z = -z * n;
    w = w * n;
    return true;
}

Quaternion Quaternion::getInversed() const {
    Quaternion q(*this);
    q.inverse();
    return q;
}

void Quaternion::multiply(const Quaternion& q1, const Quaternion& q2, Quaternion* dst) {
    TN_ASSERT(dst, "");
    float rx = q1.w * q2.x + q1.x * q2.w + q1.y * q2.z - q1.z * q2.y;
    float ry = q1.w * q2.y - q1.x * q2.z + q1.y * q2.w + q1.z * q2.x;
    float rz = q1.w * q2.z + q1.x * q2.y - q1.y * q2.x + q1.z * q2.w;
    float rw = q1.w * q2.w - q1.x * q2.x - q1.y * q2.y - q1.z * q2.z;
    dst->set(rx, ry, rz, rw);
}

void Quaternion::normalize() {
    float n = x * x + y * y + z * z + w * w;
    if (n == 1.0f) return;
    n = float(std::sqrt(double(n)));
    if (n < kEpsilon) return;
    n = 1.0f / n;
    x *= n;
    y *= n;
    z *= n;
    w *= n;
}

Quaternion Quaternion::getNormalized() const {
    Quaternion q(*this);
    q.normalize();
    return q;
}

void Quaternion::set(const float* array) {
    TN_ASSERT(array, "");
    set(array[0], array[1], array[2], array[3]);
}

void Quaternion::set(const Mat4& m) { createFromRotationMatrix(m, this); }

void Quaternion::set(const Vec3& axis, float angle) { createFromAxisAngle(axis, angle, this); }

float Quaternion::toAxisAngle(Vec3* axis) const {
    TN_ASSERT(axis, "");
    Quaternion q = getNormalized();
    axis->set(q.x, q.y, q.z);
    axis->normalize();
    return float(2.0 * std::acos(double(q.w)));
}

void Quaternion::lerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst) {
    TN_ASSERT(dst, "");
    TN_ASSERT(!(t < 0.0f || t > 1.0f), "");
    if (t == 0.0f) {
        *dst = q1;
        return;
    }
    if (t == 1.0f) {
        *dst = q2;
        return;
    }
    float t1 = 1.0f - t;
    dst->x = t1 * q1.x + t * q2.x;
    dst->y = t1 * q1.y + t * q2.y;
    dst->z = t1 * q1.z + t * q2.z;
    dst->w = t1 * q1.w + t * q2.w;
}

void Quaternion::slerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst) {
    TN_ASSERT(dst, "");
    slerp(q1.x, q1.y, q1.z, q1.w, q2.x, q2.y, q2.z, q2.w, t, &dst->x, &dst->y, &dst->z, &dst->w);
}

void Quaternion::slerp(float q1x, float q1y, float q1z, float q1w, float q2x, float q2y, float q2z, float q2w, float t,
                       float* dstx, float* dsty, float* dstz, float* dstw) {
    TN_ASSERT(dstx && dsty && dstz && dstw, "");
    TN_ASSERT(!(t < 0.0f || t > 1.0f), "");

    if (t == 1.0f) {
        *dstx = q2x;
        *dsty = q2y;
        *dstz = q2z;
        *dstw = q2w;
        return;
    }
    if (t == 0.0f || (q1x == q2x && q1y == q2y && q1z == q2z && q1w == q2w)) {
        *dstx = q1x;
        *dsty = q1y;
        *dstz = q1z;
        *dstw = q1w;
        return;
    }

    // A polynomial in the cosine of the angle replaces the sines; 1/sqrt(c) is an estimate refined once.
    float cosTheta = q1w * q2w + q1x * q2x + q1y * q2y + q1z * q2z;
    float sign = cosTheta >= 0.0f ? 1.0f : -1.0f;
    float c = 1.0f + sign * cosTheta;

    float tPrime = t - 0.5f;
    float d = std::fabs(tPrime);
    float f0 = 1.0f - 2.0f * d;
    float e1 = d - tPrime;
    float e2 = d + tPrime;

    float k = 1.09f - (0.47653699f - 0.090332098f * c) * c;
    k = k * (1.5f - c * k * k);
    float o = 1.0f - c * k;

    float u = 4.409171e-05f * o;
    auto series = [u, o](float a) {
        float v = -0.0015873016f + (a - 16.0f) * u;
        v = 0.033333335f + v * (a - 9.0f) * o;
        v = -0.33333334f + v * (a - 4.0f) * o;
        return 1.0f + v * (a - 1.0f) * o;
    };
    float twoD = 2.0f * d;
    float p = series(f0 * f0);
    float q = series(twoD * twoD);

    float a = p * k * f0;
    float s1 = (a + q * e1) * sign;
    float s2 = a + q * e2;

    float rx = s1 * q1x + s2 * q2x;
    float ry = s1 * q1y + s2 * q2y;
    float rz = s1 * q1z + s2 * q2z;
    float rw = s1 * q1w + s2 * q2w;
    // One refinement step towards unit length instead of a square root.
    float h = 1.5f - 0.5f * (rw * rw + rx * rx + ry * ry + rz * rz);
    *dstx = rx * h;
    *dsty = ry * h;
    *dstz = rz * h;
    *dstw = rw * h;
}

void Quaternion::squad(const Quaternion& q1, const Quaternion& q2, const Quaternion& s1, const Quaternion& s2, float t,
                       Quaternion* dst) {
    TN_ASSERT(!(t < 0.0f || t > 1.0f), "");
    Quaternion a;
    Quaternion b;
    slerpForSquad(q1, q2, t, &a);
    slerpForSquad(s1, s2, t, &b);
    slerpForSquad(a, b, 2.0f * t * (1.0f - t), dst);
}

void Quaternion::slerpForSquad(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst) {
    TN_ASSERT(dst, "");
    float c = q1.x * q2.x + q1.y * q2.y + q1.z * q2.z + q1.w * q2.w;
    if (std::fabs(double(c)) >= 1.0) {
        *dst = q1;
        return;
    }
    float omega = float(std::acos(double(c)));
    float s = float(std::sqrt(double(1.0f - c * c)));
    if (std::fabs(double(s)) <= double(kSquadEpsilon)) {
        *dst = q1;
        return;
    }
    float r1 = float(std::sin(double((1.0f - t) * omega)) / double(s));
    float r2 = float(std::sin(double(t * omega)) / double(s));
    dst->x = r1 * q1.x + r2 * q2.x;
    dst->y = r1 * q1.y + r2 * q2.y;
    dst->z = r1 * q1.z + r2 * q2.z;
    dst->w = r1 * q1.w + r2 * q2.w;
}

Quaternion Quaternion::operator*(const Quaternion& q) const {
    Quaternion result;
    multiply(*this, q, &result);
    return result;
}

}  // namespace tern

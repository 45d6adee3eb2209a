/*
 * Implements the three-dimensional vector's constants, colour unpacking, clamping, products,
 * lengths and smoothing in single precision, with square roots taken in double. In-place and
 * copying forms share one implementation: getNormalized works on a copy, and the member cross
 * passes itself as both operand and destination. Distances are the length of a difference vector.
 */
#include "tern/math/Vec3.h"

#include <cmath>

#include "tern/base/Macros.h"
#include "tern/math/MathUtil.h"

namespace tern {

namespace {
constexpr float kTolerance = 2.0e-37f;
constexpr float kAngleAddend = 1.0e-37f;
}  // namespace

// constinit demands compile-time initialisation, so other static initialisers can read these
// constants whatever their order.
constinit const Vec3 Vec3::ZERO(0.0f, 0.0f, 0.0f);
constinit const Vec3 Vec3::ONE(1.0f, 1.0f, 1.0f);
constinit const Vec3 Vec3::UNIT_X(1.0f, 0.0f, 0.0f);
constinit const Vec3 Vec3::UNIT_Y(0.0f, 1.0f, 0.0f);
constinit const Vec3 Vec3::UNIT_Z(0.0f, 0.0f, 1.0f);

Vec3::Vec3(const float* array) { set(array); }

void Vec3::set(const float* array) {
    TN_ASSERT(array, "");
    x = array[0];
    y = array[1];
    z = array[2];
}

// Red sits in bits 16 to 23: 0xFF8000 gives (1, 128 / 255 = 0.502, 0).
Vec3 Vec3::fromColor(uint32_t color) {
    return Vec3(float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
                float(color & 0xFF) / 255.0f);
}

// Takes atan2 of the cross product's length and the dot product; both scale with |p||q|, so the
// operands need not be unit vectors.
float Vec3::angle(const Vec3& p, const Vec3& q) {
    float dx = p.y * q.z - p.z * q.y;
    float dy = p.z * q.x - p.x * q.z;
    float dz = p.x * q.y - p.y * q.x;
    // The addend keeps the first argument positive, so the result never leaves [0, pi].
    float sine = float(std::sqrt(double(dx * dx + dy * dy + dz * dz)) + double(kAngleAddend));
    return std::atan2(sine, dot(p, q));
}

void Vec3::add(const Vec3& p, const Vec3& q, Vec3* dst) {
    TN_ASSERT(dst, "");
    dst->set(p.x + q.x, p.y + q.y, p.z + q.z);
}

void Vec3::subtract(const Vec3& p, const Vec3& q, Vec3* dst) {
    TN_ASSERT(dst, "");
    dst->set(p.x - q.x, p.y - q.y, p.z - q.z);
}

void Vec3::clamp(const Vec3& min, const Vec3& max) {
    TN_ASSERT(!(min.x > max.x || min.y > max.y || min.z > max.z), "");
    if (x < min.x) x = min.x;
    if (x > max.x) x = max.x;
    if (y < min.y) y = min.y;
    if (y > max.y) y = max.y;
    if (z < min.z) z = min.z;
    if (z > max.z) z = max.z;
}

void Vec3::clamp(const Vec3& v, const Vec3& min, const Vec3& max, Vec3* dst) {
    TN_ASSERT(dst, "");
    *dst = v;
    dst->clamp(min, max);
}

void Vec3::cross(const Vec3& v) { cross(*this, v, this); }

void Vec3::cross(const Vec3& p, const Vec3& q, Vec3* dst) {
    TN_ASSERT(dst, "");
    // The operands are copied and the result is built in out, so dst may alias p or q without
    // spoiling inputs still to be read.
    const float a[3] = {p.x, p.y, p.z};
    const float b[3] = {q.x, q.y, q.z};
    float out[3];
    MathUtil::crossVec3(a, b, out);
    dst->set(out[0], out[1], out[2]);
}

float Vec3::distance(const Vec3& v) const { return (v - *this).length(); }

float Vec3::distanceSquared(const Vec3& v) const { return (v - *this).lengthSquared(); }

float Vec3::length() const { return float(std::sqrt(double(lengthSquared()))); }

void Vec3::normalize() {
    float n = lengthSquared();
    if (n == 1.0f) return;
    n = float(std::sqrt(double(n)));
    // Avoids dividing by zero; a vector whose squares underflow to 0 also ends here unchanged.
    if (n < kTolerance) return;
    n = 1.0f / n;
    scale(n);
}

Vec3 Vec3::getNormalized() const {
    Vec3 v(*this);
    v.normalize();
    return v;
}

void Vec3::smooth(const Vec3& target, float elapsedTime, float responseTime) {
    // With elapsed 1 and response 3 the step is 1/4 of the gap, so 0 moves to 2 on the way to 8. A
    // zero response reaches the target in one step, up to rounding, and the elapsed test also
    // keeps 0 / 0 out.
    if (elapsedTime > 0) *this += (target - *this) * (elapsedTime / (elapsedTime + responseTime));
}

}  // namespace tern

/*
 * Implements the four-component vector's constants, colour unpacking, clamping, angle, lengths and
 * normalising. All four components count alike, w included, in lengths, distances and scaling;
 * nothing here divides by w. The copying forms delegate to the in-place ones.
 */
#include "tern/math/Vec4.h"

#include <cmath>

#include "tern/base/Macros.h"

namespace tern {

namespace {
constexpr float kTolerance = 2.0e-37f;
constexpr float kAngleAddend = 1.0e-37f;
}  // namespace

constinit const Vec4 Vec4::ZERO(0.0f, 0.0f, 0.0f, 0.0f);
constinit const Vec4 Vec4::ONE(1.0f, 1.0f, 1.0f, 1.0f);
constinit const Vec4 Vec4::UNIT_X(1.0f, 0.0f, 0.0f, 0.0f);
constinit const Vec4 Vec4::UNIT_Y(0.0f, 1.0f, 0.0f, 0.0f);
constinit const Vec4 Vec4::UNIT_Z(0.0f, 0.0f, 1.0f, 0.0f);
constinit const Vec4 Vec4::UNIT_W(0.0f, 0.0f, 0.0f, 1.0f);

Vec4::Vec4(const float* array) { set(array); }

void Vec4::set(const float* array) {
    TN_ASSERT(array, "");
    x = array[0];
    y = array[1];
    z = array[2];
    w = array[3];
}

// Red is the top byte and alpha the lowest: 0xFF800040 gives (1, 0.502, 0, 0.251). Vec3::fromColor
// expects red one byte lower, so the same constant does not suit both.
Vec4 Vec4::fromColor(uint32_t color) {
    return Vec4(float(color >> 24) / 255.0f, float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
                float(color & 0xFF) / 255.0f);
}

float Vec4::angle(const Vec4& p, const Vec4& q) {
    // These three terms are the vector part of the quaternion product conj(p) q, whose scalar part
    // is dot(p, q). That product has length |p||q|, so the vector part has length |p||q|
    // sin(angle), and atan2 needs no normalised input.
    float dx = p.w * q.x - p.x * q.w - p.y * q.z + p.z * q.y;
    float dy = p.w * q.y - p.y * q.w - p.z * q.x + p.x * q.z;
    float dz = p.w * q.z - p.z * q.w - p.x * q.y + p.y * q.x;
    // The addend keeps the first atan2 argument positive, so two zero vectors give pi/2.
    float sine = float(std::sqrt(double(dx * dx + dy * dy + dz * dz)) + double(kAngleAddend));
    return std::atan2(sine, dot(p, q));
}

void Vec4::add(const Vec4& p, const Vec4& q, Vec4* dst) {
    TN_ASSERT(dst, "");
    dst->set(p.x + q.x, p.y + q.y, p.z + q.z, p.w + q.w);
}

void Vec4::subtract(const Vec4& p, const Vec4& q, Vec4* dst) {
    TN_ASSERT(dst, "");
    dst->set(p.x - q.x, p.y - q.y, p.z - q.z, p.w - q.w);
}

void Vec4::clamp(const Vec4& min, const Vec4& max) {
    TN_ASSERT(!(min.x > max.x || min.y > max.y || min.z > max.z || min.w > max.w), "");
    if (x < min.x) x = min.x;
    if (x > max.x) x = max.x;
    if (y < min.y) y = min.y;
    if (y > max.y) y = max.y;
    if (z < min.z) z = min.z;
    if (z > max.z) z = max.z;
    if (w < min.w) w = min.w;
    if (w > max.w) w = max.w;
}

void Vec4::clamp(const Vec4& v, const Vec4& min, const Vec4& max, Vec4* dst) {
    TN_ASSERT(dst, "");
    *dst = v;
    dst->clamp(min, max);
}

// The two-argument constructor builds v - *this; the sign vanishes in the squares.
float Vec4::distance(const Vec4& v) const { return Vec4(*this, v).length(); }

float Vec4::distanceSquared(const Vec4& v) const { return Vec4(*this, v).lengthSquared(); }

float Vec4::length() const { return float(std::sqrt(double(lengthSquared()))); }

void Vec4::normalize() {
    float n = lengthSquared();
    // An exactly unit vector skips the square root and the rescaling, so its components stay bit
    // for bit the same.
    if (n == 1.0f) return;
    n = float(std::sqrt(double(n)));
    if (n < kTolerance) return;
    n = 1.0f / n;
    scale(n);
}

Vec4 Vec4::getNormalized() const {
    Vec4 v(*this);
    v.normalize();
    return v;
}

}  // namespace tern

/*
 * Implements the out-of-line arithmetic of the two-dimensional vector, the line and segment tests
 * and the scalar clamp. The line tests rest on one cross product: isLineIntersect divides by it to
 * get parameters along both lines, which the segment crossing test and getIntersectPoint reuse,
 * while the parallel and overlap tests split the case where it is zero. Those zero tests are
 * exact, with no tolerance for rounding.
 */
#include "tern/math/Vec2.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "tern/base/Macros.h"

namespace tern {

namespace {
// Below this length a vector is treated as zero and left alone.
constexpr float kVanishingLength = 2.0e-37f;
// Keeps the first atan2 argument positive so that the unsigned angle stays in [0, pi].
constexpr float kAngleBias = 1.0e-37f;

bool sameCorner(const Vec2& a, const Vec2& b) { return a.x == b.x && a.y == b.y; }
}  // namespace

void Vec2::set(const float* array) {
    TN_ASSERT(array, "");
    x = array[0];
    y = array[1];
}

void Vec2::normalize() {
    float n = x * x + y * y;
    if (n == 1.0f) return;
    n = std::sqrt(n);
    // Keeps 1 / n finite: a zero vector, or one so small that its squares underflow to 0, stays
    // unchanged. Otherwise (3, 4) takes n through 25, 5 and 0.2 and ends as (0.6, 0.8).
    if (n < kVanishingLength) return;
    n = 1.0f / n;
    x *= n;
    y *= n;
}

void Vec2::clamp(const Vec2& min, const Vec2& max) {
    TN_ASSERT(!(min.x > max.x || min.y > max.y), "");
    if (x < min.x) x = min.x;
    if (x > max.x) x = max.x;
    if (y < min.y) y = min.y;
    if (y > max.y) y = max.y;
}

void Vec2::rotate(const Vec2& point, float angle) {
    const double sn = std::sin(double(angle));
    const double cs = std::cos(double(angle));
    if (point.isZero()) {
        // Both results come from the old x and y before either is stored; writing x first would
        // feed the turned value into y.
        const float nx = float(x * cs - y * sn);
        const float ny = float(y * cs + x * sn);
        x = nx;
        y = ny;
    } else {
        const float dx = x - point.x;
        const float dy = y - point.y;
        const float nx = float(dx * cs - dy * sn + point.x);
        const float ny = float(dy * cs + dx * sn + point.y);
        x = nx;
        y = ny;
    }
}

Vec2 Vec2::getNormalized() const {
    Vec2 v(*this);
    v.normalize();
    return v;
}

Vec2 Vec2::rotateByAngle(const Vec2& pivot, float angle) const {
    // Shifts the pivot to the origin, turns by the complex product with a unit vector and shifts
    // back. Sine and cosine are single precision here, unlike in rotate(point, angle).
    return pivot + (*this - pivot).rotate(Vec2::forAngle(angle));
}

Vec2 Vec2::forAngle(float angle) { return Vec2(std::cos(angle), std::sin(angle)); }

void Vec2::add(const Vec2& p, const Vec2& q, Vec2* dst) {
    TN_ASSERT(dst, "");
    dst->x = p.x + q.x;
    dst->y = p.y + q.y;
}

void Vec2::subtract(const Vec2& p, const Vec2& q, Vec2* dst) {
    TN_ASSERT(dst, "");
    dst->x = p.x - q.x;
    dst->y = p.y - q.y;
}

void Vec2::clamp(const Vec2& v, const Vec2& min, const Vec2& max, Vec2* dst) {
    TN_ASSERT(dst, "");
    *dst = v;
    dst->clamp(min, max);
}

float Vec2::length() const { return std::sqrt(x * x + y * y); }

float Vec2::distance(const Vec2& v) const { return std::sqrt(distanceSquared(v)); }

float Vec2::distanceSquared(const Vec2& v) const {
    const float dx = v.x - x;
    const float dy = v.y - y;
    return dx * dx + dy * dy;
}

float Vec2::getAngle() const { return std::atan2(y, x); }

float Vec2::getAngle(const Vec2& v) const {
    const Vec2 a = getNormalized();
    const Vec2 b = v.getNormalized();
    const float r = std::atan2(a.cross(b), a.dot(b));
    // Rounding residue between nearly parallel vectors is returned as exactly 0.
    if (std::fabs(r) < FLT_EPSILON) return 0.0f;
    return r;
}

float Vec2::angle(const Vec2& p, const Vec2& q) {
    const float dz = p.x * q.y - p.y * q.x;
    // Cross and dot product both carry the factor |p||q|, so no normalising is needed: (1, 0) and
    // (0, -2) give atan2(2, 0) = pi/2, the sign being dropped by fabs.
    return std::atan2(std::fabs(dz) + kAngleBias, p.x * q.x + p.y * q.y);
}

// The tolerance is absolute, so for components above 1, where neighbouring floats lie at least
// FLT_EPSILON apart, this amounts to an exact comparison.
bool Vec2::equals(const Vec2& v) const { return std::fabs(x - v.x) < FLT_EPSILON && std::fabs(y - v.y) < FLT_EPSILON; }

bool Vec2::fuzzyEquals(const Vec2& v, float variance) const {
    return x - variance <= v.x && v.x <= x + variance && y - variance <= v.y && v.y <= y + variance;
}

bool Vec2::isLineIntersect(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4, float* s, float* t) {
    if (sameCorner(p1, p2) || sameCorner(p3, p4)) return false;
    const float d = crossProduct2Vector(p1, p2, p3, p4);
    if (d == 0.0f) return false;
    // Solves p1 + s(p2 - p1) = p3 + t(p4 - p3). For (0, 0)->(4, 0) and (1, -1)->(1, 1), d = 8, s =
    // 2 / 8 = 0.25 and t = 4 / 8 = 0.5, which meet at (1, 0).
    if (s) *s = crossProduct2Vector(p3, p4, p3, p1) / d;
    if (t) *t = crossProduct2Vector(p1, p2, p3, p1) / d;
    return true;
}

bool Vec2::isLineParallel(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4) {
    if (sameCorner(p1, p2) || sameCorner(p3, p4)) return false;
    if (crossProduct2Vector(p1, p2, p3, p4) != 0.0f) return false;
    // The directions are parallel by now; p1 lying on the other line would make the lines
    // coincide, which isLineOverlap reports instead.
    return !(crossProduct2Vector(p3, p4, p3, p1) == 0.0f || crossProduct2Vector(p1, p2, p3, p1) == 0.0f);
}

bool Vec2::isLineOverlap(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4) {
    if (sameCorner(p1, p2) || sameCorner(p3, p4)) return false;
    if (crossProduct2Vector(p1, p2, p3, p4) != 0.0f) return false;
    return crossProduct2Vector(p3, p4, p3, p1) == 0.0f || crossProduct2Vector(p1, p2, p3, p1) == 0.0f;
}

bool Vec2::isSegmentIntersect(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4) {
    float s = 0.0f;
    float t = 0.0f;
    // Parallel and collinear segments give false even when they touch, because isLineIntersect
    // rejects d == 0.
    return isLineIntersect(p1, p2, p3, p4, &s, &t) && s >= 0.0f && s <= 1.0f && t >= 0.0f && t <= 1.0f;
}

bool Vec2::isSegmentOverlap(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4, Vec2* start, Vec2* end) {
    // Must come first: overlap on each axis alone only shows that the bounding boxes meet.
    if (!isLineOverlap(p1, p2, p3, p4)) return false;
    // Missing outputs are skipped rather than written through.
    if (!isOneDimensionSegmentOverlap(p1.x, p2.x, p3.x, p4.x, start ? &start->x : nullptr, end ? &end->x : nullptr))
        return false;
    return isOneDimensionSegmentOverlap(p1.y, p2.y, p3.y, p4.y, start ? &start->y : nullptr, end ? &end->y : nullptr);
}

Vec2 Vec2::getIntersectPoint(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4) {
    float s = 0.0f;
    float t = 0.0f;
    // Lines that cross at the origin give the same value; callers that must tell the cases apart
    // need isLineIntersect.
    if (!isLineIntersect(p1, p2, p3, p4, &s, &t)) return Vec2::ZERO;
    return Vec2(p1.x + s * (p2.x - p1.x), p1.y + s * (p2.y - p1.y));
}

float crossProduct2Vector(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4) {
    return (p4.y - p3.y) * (p2.x - p1.x) - (p4.x - p3.x) * (p2.y - p1.y);
}

bool isOneDimensionSegmentOverlap(float a1, float a2, float b1, float b2, float* start, float* end) {
    const float lo1 = std::min(a1, a2);
    const float hi1 = std::max(a1, a2);
    const float lo2 = std::min(b1, b2);
    const float hi2 = std::max(b1, b2);
    // The intervals are closed, so touching ends count: 1..5 and 8..5 share [5, 5].
    if (hi1 < lo2 || lo1 > hi2) return false;
    if (start) *start = std::max(lo1, lo2);
    if (end) *end = std::min(hi1, hi2);
    return true;
}

float clampf(float value, float min, float max) {
    if (min > max) std::swap(min, max);
    return value < min ? min : value < max ? value : max;
}

}  // namespace tern

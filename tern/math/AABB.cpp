/*
 * Keeps a box as two corner vectors and works on each axis separately. Growing by points or by
 * another box takes minima and maxima against the current corners, so a box to be built from
 * scratch has to start from reset.
 */
#include "tern/math/AABB.h"

#include <algorithm>
#include <cfloat>

#include "tern/math/Mat4.h"

namespace tern {

namespace {
Vec3 minOf(const Vec3& a, const Vec3& b) { return Vec3(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)); }
Vec3 maxOf(const Vec3& a, const Vec3& b) { return Vec3(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)); }
}  // namespace

AABB::AABB() { reset(); }

void AABB::getCorners(Vec3* dst) const {
    dst[0] = Vec3(_min.x, _max.y, _max.z);
    dst[1] = Vec3(_min.x, _min.y, _max.z);
    dst[2] = Vec3(_max.x, _min.y, _max.z);
    dst[3] = Vec3(_max.x, _max.y, _max.z);
    dst[4] = Vec3(_max.x, _max.y, _min.z);
    dst[5] = Vec3(_max.x, _min.y, _min.z);
    dst[6] = Vec3(_min.x, _min.y, _min.z);
    dst[7] = Vec3(_min.x, _max.y, _min.z);
}

bool AABB::intersects(const AABB& aabb) const {
    return _min.x <= aabb._max.x && _max.x >= aabb._min.x && _min.y <= aabb._max.y && _max.y >= aabb._min.y &&
           _min.z <= aabb._max.z && _max.z >= aabb._min.z;
}

bool AABB::containPoint(const Vec3& point) const {
    return point.x >= _min.x && point.x <= _max.x && point.y >= _min.y && point.y <= _max.y && point.z >= _min.z &&
           point.z <= _max.z;
}

void AABB::merge(const AABB& box) {
    _min = minOf(_min, box._min);
    _max = maxOf(_max, box._max);
}

void AABB::set(const Vec3& min, const Vec3& max) {
    _min = min;
    _max = max;
}

void AABB::reset() {
    // Inverted limits let the first point replace both corners: after reset, adding x = 5 gives
    // minimum 5 and maximum 5.
    _min = Vec3(FLT_MAX, FLT_MAX, FLT_MAX);
    _max = Vec3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
}

// The comparison is strict, so a box around a single point, with minimum equal to maximum, is not
// empty.
bool AABB::isEmpty() const { return _min.x > _max.x || _min.y > _max.y || _min.z > _max.z; }

void AABB::updateMinMax(const Vec3* points, std::size_t count) {
    if (!points) return;
    for (std::size_t i = 0; i < count; ++i) {
        _min = minOf(_min, points[i]);
        _max = maxOf(_max, points[i]);
    }
}

void AABB::transform(const Mat4& mat) {
    // Without this, a reset box under the identity would come back spanning -FLT_MAX to FLT_MAX,
    // because its corners hold both extremes.
    if (isEmpty()) return;
    Vec3 corners[8];
    getCorners(corners);
    for (Vec3& corner : corners) mat.transformPoint(&corner);
    // The corners are already copied, so the old extent can be dropped; keeping it would merge the
    // old box into the new one.
    reset();
    updateMinMax(corners, 8);
}

}  // namespace tern

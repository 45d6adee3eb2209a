#include "tern/math/Frustum.h"

#include "tern/math/AABB.h"
#include "tern/math/OBB.h"

namespace tern {

bool Frustum::initFrustum(const Mat4& viewProjection) {
    _initialized = true;
    createPlane(viewProjection);
    return true;
}

void Frustum::createPlane(const Mat4& viewProjection) {
    // The rows of the column-major matrix: a clip coordinate is the row's dot product with (x, y, z, 1).
    const float* m = viewProjection.m;
    const Vec3 row[4] = {Vec3(m[0], m[4], m[8]), Vec3(m[1], m[5], m[9]), Vec3(m[2], m[6], m[10]),
                         Vec3(m[3], m[7], m[11])};
    const float rowW[4] = {m[12], m[13], m[14], m[15]};
    // Plane 2k bounds coordinate k from below (-w), plane 2k + 1 from above (+w).
    for (int k = 0; k < 3; ++k) {
        _plane[2 * k].initPlane(-(row[3] + row[k]), rowW[3] + rowW[k]);
        _plane[2 * k + 1].initPlane(-(row[3] - row[k]), rowW[3] - rowW[k]);
    }
}

bool Frustum::isOutOfFrustum(const AABB& aabb) const {
    if (!_initialized) return false;
    const int planes = _clipZ ? 6 : 4;
    for (int i = 0; i < planes; ++i) {
        const Vec3& normal = _plane[i].getNormal();
        // The corner lying farthest against the normal: if even it is in front, the whole box is.
        const Vec3 corner(normal.x < 0 ? aabb._max.x : aabb._min.x, normal.y < 0 ? aabb._max.y : aabb._min.y,
                          normal.z < 0 ? aabb._max.z : aabb._min.z);
        if (_plane[i].getSide(corner) == PlaneSide::IN_FRONT) return true;
    }
    return false;
}

bool Frustum::isOutOfFrustum(const OBB& obb) const {
    if (!_initialized) return false;
    const int planes = _clipZ ? 6 : 4;
    const Vec3 x = obb._xAxis * obb._extents.x;
    const Vec3 y = obb._yAxis * obb._extents.y;
    const Vec3 z = obb._zAxis * obb._extents.z;
    for (int i = 0; i < planes; ++i) {
        const Vec3& normal = _plane[i].getNormal();
        // The corner lying farthest against the normal, as for the axis-aligned box.
        Vec3 corner = obb._center;
        corner = normal.dot(obb._xAxis) > 0 ? corner - x : corner + x;
        corner = normal.dot(obb._yAxis) > 0 ? corner - y : corner + y;
        corner = normal.dot(obb._zAxis) > 0 ? corner - z : corner + z;
        if (_plane[i].getSide(corner) == PlaneSide::IN_FRONT) return true;
    }
    return false;
}

}  // namespace tern

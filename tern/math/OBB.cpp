#include "tern/math/OBB.h"

#include <cfloat>
#include <cmath>

#include "tern/math/AABB.h"
#include "tern/math/Mat4.h"

namespace tern {

namespace {

// Projection of the box onto an axis as an interval.
void projectOnto(const Vec3* corners, const Vec3& axis, float& lo, float& hi) {
    lo = hi = corners[0].dot(axis);
    for (int i = 1; i < 8; ++i) {
        const float d = corners[i].dot(axis);
        lo = std::fmin(lo, d);
        hi = std::fmax(hi, d);
    }
}

}  // namespace

OBB::OBB(const AABB& aabb) {
    reset();
    _center = (aabb._min + aabb._max) * 0.5f;
    _extents = (aabb._max - aabb._min) * 0.5f;
    computeExtAxis();
}

void OBB::reset() {
    _center = Vec3::ZERO;
    _xAxis = Vec3(1, 0, 0);
    _yAxis = Vec3(0, 1, 0);
    _zAxis = Vec3(0, 0, 1);
    _extents = Vec3::ZERO;
    computeExtAxis();
}

void OBB::set(const Vec3& center, const Vec3& xAxis, const Vec3& yAxis, const Vec3& zAxis, const Vec3& extents) {
    _center = center;
    _xAxis = xAxis;
    _yAxis = yAxis;
    _zAxis = zAxis;
    _extents = extents;
    computeExtAxis();
}

void OBB::computeExtAxis() {
    _extentX = _xAxis * _extents.x;
    _extentY = _yAxis * _extents.y;
    _extentZ = _zAxis * _extents.z;
}

bool OBB::containPoint(const Vec3& point) const {
    const Vec3 d = point - _center;
    return std::fabs(d.dot(_xAxis)) <= _extents.x && std::fabs(d.dot(_yAxis)) <= _extents.y &&
           std::fabs(d.dot(_zAxis)) <= _extents.z;
}

void OBB::getCorners(Vec3* verts) const {
    verts[0] = _center - _extentX + _extentY + _extentZ;
    verts[1] = _center - _extentX - _extentY + _extentZ;
    verts[2] = _center + _extentX - _extentY + _extentZ;
    verts[3] = _center + _extentX + _extentY + _extentZ;
    verts[4] = _center + _extentX + _extentY - _extentZ;
    verts[5] = _center + _extentX - _extentY - _extentZ;
    verts[6] = _center - _extentX - _extentY - _extentZ;
    verts[7] = _center - _extentX + _extentY - _extentZ;
}

bool OBB::intersects(const OBB& box) const {
    Vec3 mine[8];
    Vec3 theirs[8];
    getCorners(mine);
    box.getCorners(theirs);

    Vec3 axes[15] = {_xAxis, _yAxis, _zAxis, box._xAxis, box._yAxis, box._zAxis};
    int count = 6;
    const Vec3 own[3] = {_xAxis, _yAxis, _zAxis};
    const Vec3 other[3] = {box._xAxis, box._yAxis, box._zAxis};
    for (const Vec3& a : own) {
        for (const Vec3& b : other) {
            Vec3 c;
            Vec3::cross(a, b, &c);
            // Parallel edges give no axis of their own.
            if (c.lengthSquared() > FLT_EPSILON) axes[count++] = c;
        }
    }
    for (int i = 0; i < count; ++i) {
        float loA, hiA, loB, hiB;
        projectOnto(mine, axes[i], loA, hiA);
        projectOnto(theirs, axes[i], loB, hiB);
        if (hiA < loB || hiB < loA) return false;
    }
    return true;
}

void OBB::transform(const Mat4& mat) {
    Vec3 center;
    mat.transformPoint(_center, &center);
    _center = center;

    Vec3 axes[3] = {_extentX, _extentY, _extentZ};
    Vec3* unit[3] = {&_xAxis, &_yAxis, &_zAxis};
    float* half[3] = {&_extents.x, &_extents.y, &_extents.z};
    for (int i = 0; i < 3; ++i) {
        // Through the scaled axis, so that a scale in the matrix reaches the half-length.
        Vec3 scaled;
        mat.transformVector(axes[i], &scaled);
        Vec3 direction;
        mat.transformVector(*unit[i], &direction);
        direction.normalize();
        *unit[i] = direction;
        *half[i] = scaled.length();
    }
    computeExtAxis();
}

}  // namespace tern

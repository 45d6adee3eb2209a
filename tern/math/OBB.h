#pragma once
// An oriented box: a centre, three unit axes and the half-lengths along them. Plain value, any thread.
#include "tern/math/Vec3.h"

namespace tern {

class AABB;
class Mat4;

class OBB {
public:
    // A point box at the origin with the world axes.
    OBB() { reset(); }
    // The same box as the axis-aligned one.
    explicit OBB(const AABB& aabb);

    // Boundary included.
    bool containPoint(const Vec3& point) const;
    // Axes are taken as given (unit length expected); extents are half-lengths along them.
    void set(const Vec3& center, const Vec3& xAxis, const Vec3& yAxis, const Vec3& zAxis, const Vec3& extents);
    void reset();
    // The eight corners, in the order AABB::getCorners uses for the box's own axes.
    void getCorners(Vec3* verts) const;
    // Separating-axis test; boxes that touch intersect.
    bool intersects(const OBB& box) const;
    // Moves the centre, turns and scales the axes with the matrix (axes renormalised, extents scaled).
    void transform(const Mat4& mat);

    Vec3 _center;
    Vec3 _xAxis;
    Vec3 _yAxis;
    Vec3 _zAxis;
    // The axes scaled by their half-lengths, kept in step by set, transform and the constructors.
    Vec3 _extentX;
    Vec3 _extentY;
    Vec3 _extentZ;
    Vec3 _extents;

private:
    void computeExtAxis();
};

}  // namespace tern

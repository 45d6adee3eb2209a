#pragma once
// An axis-aligned box given by its corners of least and greatest coordinates. A box whose minimum
// exceeds its maximum on some axis is empty (reset makes one); merging or growing it by points gives
// the box of what was added. Plain value, any thread.
#include <cstddef>

#include "tern/math/Vec3.h"

namespace tern {

class Mat4;

class AABB {
public:
    // Empty.
    AABB();
    AABB(const Vec3& min, const Vec3& max) : _min(min), _max(max) {}

    Vec3 getCenter() const { return (_min + _max) * 0.5f; }
    // The eight corners: the near face (z = max) left-top, left-bottom, right-bottom, right-top, then
    // the far face (z = min) right-top, right-bottom, left-bottom, left-top.
    void getCorners(Vec3* dst) const;

    // Boxes touching on a face intersect.
    bool intersects(const AABB& aabb) const;
    // Boundary included.
    bool containPoint(const Vec3& point) const;

    // Grows to enclose the other box as well.
    void merge(const AABB& box);
    void set(const Vec3& min, const Vec3& max);
    // Empty again: minimum +FLT_MAX and maximum -FLT_MAX on every axis.
    void reset();
    bool isEmpty() const;
    // Grows to enclose the points; nothing for a null list or a count of 0.
    void updateMinMax(const Vec3* points, std::size_t count);
    // The box enclosing this box's corners after the transform.
    void transform(const Mat4& mat);

    Vec3 _min;
    Vec3 _max;
};

}  // namespace tern

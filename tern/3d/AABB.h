#pragma once
#include "tern/math/Vec3.h"

namespace tern {

// An axis-aligned box given by its corners of least and greatest coordinates.
class AABB {
public:
    AABB() = default;
    AABB(const Vec3& min, const Vec3& max) : _min(min), _max(max) {}

    Vec3 getCenter() const { return (_min + _max) * 0.5f; }

    Vec3 _min;
    Vec3 _max;
};

} // namespace tern

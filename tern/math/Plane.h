#pragma once
#include "tern/math/Vec3.h"

namespace tern {

enum class PlaneSide {
    ON_PLANE = 0,
    IN_FRONT = 1,
    BEHIND = 2,
};

// An oriented plane: the points x with normal . x = distance, the normal of unit length. The view
// frustum holds six of them, their front sides facing out.
class Plane {
public:
    // z = 0, facing +z.
    Plane() = default;
    // Through three points; counter-clockwise as seen from the front.
    Plane(const Vec3& p1, const Vec3& p2, const Vec3& p3);
    // n . x = distance, rescaled so that the normal has unit length.
    Plane(const Vec3& normal, float distance);
    Plane(const Vec3& normal, const Vec3& point);

    void initPlane(const Vec3& p1, const Vec3& p2, const Vec3& p3);
    void initPlane(const Vec3& normal, float distance);
    void initPlane(const Vec3& normal, const Vec3& point);

    // Signed distance, positive in front.
    float dist2Plane(const Vec3& point) const;
    // A distance of exactly 0 (or not a number) is ON_PLANE.
    PlaneSide getSide(const Vec3& point) const;

    const Vec3& getNormal() const { return _normal; }
    float getDist() const { return _dist; }

protected:
    Vec3 _normal = Vec3(0, 0, 1);
    float _dist = 0.0f;
};

}  // namespace tern

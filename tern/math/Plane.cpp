#include "tern/math/Plane.h"

namespace tern {

Plane::Plane(const Vec3& p1, const Vec3& p2, const Vec3& p3) { initPlane(p1, p2, p3); }

Plane::Plane(const Vec3& normal, float distance) { initPlane(normal, distance); }

Plane::Plane(const Vec3& normal, const Vec3& point) { initPlane(normal, point); }

void Plane::initPlane(const Vec3& p1, const Vec3& p2, const Vec3& p3) {
    Vec3 edge1 = p2 - p1;
    Vec3 edge2 = p3 - p2;
    Vec3::cross(edge1, edge2, &_normal);
    _normal.normalize();
    _dist = _normal.dot(p1);
}

void Plane::initPlane(const Vec3& normal, float distance) {
    const float scale = 1.0f / normal.length();
    _normal = normal * scale;
    _dist = distance * scale;
}

void Plane::initPlane(const Vec3& normal, const Vec3& point) {
    _normal = normal;
    _normal.normalize();
    _dist = _normal.dot(point);
}

float Plane::dist2Plane(const Vec3& point) const { return _normal.dot(point) - _dist; }

PlaneSide Plane::getSide(const Vec3& point) const {
    const float distance = dist2Plane(point);
    if (distance > 0) return PlaneSide::IN_FRONT;
    if (distance < 0) return PlaneSide::BEHIND;
    return PlaneSide::ON_PLANE;
}

}  // namespace tern

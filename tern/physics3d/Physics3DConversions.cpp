/*
 * Copies values component by component between the two sets of math types; the matrix conversions
 * also swap column-major and row-major order.
 */
#include "tern/physics3d/Physics3DConversions.h"

namespace tern {

const std::string& physics3dVersion() {
    static const std::string version = "bullet2.82";
    return version;
}

}  // namespace tern

btVector3 convertVec3TobtVector3(const tern::Vec3& v) { return btVector3(v.x, v.y, v.z); }

tern::Vec3 convertbtVector3ToVec3(const btVector3& v) { return tern::Vec3(v.x(), v.y(), v.z()); }

btTransform convertMat4TobtTransform(const tern::Mat4& m) {
    btTransform t;
    // setValue takes the basis row by row, so each row gathers every fourth element. A quarter
    // turn about z has m[1] = 1 and m[4] = -1, giving rows (0, -1, 0) and (1, 0, 0).
    t.getBasis().setValue(m.m[0], m.m[4], m.m[8], m.m[1], m.m[5], m.m[9], m.m[2], m.m[6], m.m[10]);
    t.setOrigin(btVector3(m.m[12], m.m[13], m.m[14]));
    return t;
}

tern::Mat4 convertbtTransformToMat4(const btTransform& t) {
    tern::Mat4 m;
    const btMatrix3x3& basis = t.getBasis();
    // The bottom row, elements 3, 7, 11 and 15, is not written and keeps Mat4's default.
    for (int row = 0; row < 3; ++row) {
        m.m[row] = basis[row].x();
        m.m[row + 4] = basis[row].y();
        m.m[row + 8] = basis[row].z();
    }
    m.m[12] = t.getOrigin().x();
    m.m[13] = t.getOrigin().y();
    m.m[14] = t.getOrigin().z();
    return m;
}

btQuaternion convertQuatTobtQuat(const tern::Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }

tern::Quaternion convertbtQuatToQuat(const btQuaternion& q) { return tern::Quaternion(q.x(), q.y(), q.z(), q.w()); }

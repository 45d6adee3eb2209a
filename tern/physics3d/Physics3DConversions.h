#pragma once
// Conversions between the engine's math types and Bullet's (single precision), and the version text of
// the physics wrappers. A Mat4 is column-major with the translation in elements 12, 13 and 14; a
// btTransform holds a row-major basis and an origin. Any thread.
#include <string>

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "tern/math/Mat4.h"
#include "tern/math/Quaternion.h"
#include "tern/math/Vec3.h"

namespace tern {
// "bullet2.82": the physics interface these wrappers follow.
const std::string& physics3dVersion();
}  // namespace tern

btVector3 convertVec3TobtVector3(const tern::Vec3& v);
tern::Vec3 convertbtVector3ToVec3(const btVector3& v);
// The matrix's last row is ignored; any scale stays in the basis.
btTransform convertMat4TobtTransform(const tern::Mat4& m);
tern::Mat4 convertbtTransformToMat4(const btTransform& t);
btQuaternion convertQuatTobtQuat(const tern::Quaternion& q);
tern::Quaternion convertbtQuatToQuat(const btQuaternion& q);

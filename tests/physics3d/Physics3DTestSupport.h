#pragma once
// Small builders for 3D physics tests: boxes, bodies and colliders at a place.
#include "tern/base/AutoreleasePool.h"
#include "tern/math/Mat4.h"
#include "tern/physics3d/Physics3DCollider.h"
#include "tern/physics3d/Physics3DRigidBody.h"
#include "tern/physics3d/Physics3DShape.h"
#include "tern/physics3d/Physics3DWorld.h"

namespace tern::test {

inline Mat4 translation(const Vec3& at) {
    Mat4 m;
    Mat4::createTranslation(at, &m);
    return m;
}

// A box body of the given full size, mass and place (autoreleased).
inline Physics3DRigidBody* boxBody(const Vec3& size, float mass, const Vec3& at) {
    Physics3DRigidBodyDes des;
    des.mass = mass;
    des.shape = Physics3DShape::createBox(size);
    des.startTransform = translation(at);
    return Physics3DRigidBody::create(&des);
}

inline Physics3DCollider* boxCollider(const Vec3& size, bool trigger) {
    Physics3DColliderDes des;
    des.shape = Physics3DShape::createBox(size);
    des.isTrigger = trigger;
    return Physics3DCollider::create(&des);
}

inline Physics3DWorld* makeWorld() {
    Physics3DWorldDes des;
    return Physics3DWorld::create(&des);
}

inline void drainPool() { PoolManager::getInstance()->getCurrentPool()->clear(); }

}  // namespace tern::test

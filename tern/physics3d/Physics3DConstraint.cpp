/*
 * Builds Bullet constraints and wraps them in reference-counted objects. Each factory checks its
 * bodies, creates the Bullet constraint on their btRigidBody objects and passes it to make, which
 * takes ownership of it.
 */
#include "tern/physics3d/Physics3DConstraint.h"

#include <btBulletDynamicsCommon.h>

#include "tern/physics3d/Physics3DConversions.h"
#include "tern/physics3d/Physics3DRigidBody.h"

namespace tern {

// Defined here because the header only forward-declares btTypedConstraint, and the unique_ptr
// needs the full type to delete it.
Physics3DConstraint::~Physics3DConstraint() = default;

// The result is autoreleased, so a caller that keeps it must retain it. bodyB is null for a
// constraint on one body.
Physics3DConstraint* Physics3DConstraint::make(ConstraintType type, btTypedConstraint* constraint,
                                               Physics3DRigidBody* bodyA, Physics3DRigidBody* bodyB) {
    auto* result = new Physics3DConstraint();
    result->_type = type;
    result->_constraint.reset(constraint);
    result->_bodyA = bodyA;
    result->_bodyB = bodyB;
    result->autorelease();
    return result;
}

// Bullet works out the fixed world point from the body's transform at this moment, so place the
// body first. An unrotated body at (0, 5, 0) with pivot (0, 1, 0) is pinned at (0, 6, 0).
Physics3DConstraint* Physics3DConstraint::createPointToPoint(Physics3DRigidBody* bodyA, const Vec3& pivotInA) {
    if (!bodyA) return nullptr;
    return make(ConstraintType::POINT_TO_POINT,
                new btPoint2PointConstraint(*bodyA->getRigidBody(), convertVec3TobtVector3(pivotInA)), bodyA, nullptr);
}

Physics3DConstraint* Physics3DConstraint::createPointToPoint(Physics3DRigidBody* bodyA, Physics3DRigidBody* bodyB,
                                                             const Vec3& pivotInA, const Vec3& pivotInB) {
    if (!bodyA || !bodyB) return nullptr;
    return make(ConstraintType::POINT_TO_POINT,
                new btPoint2PointConstraint(*bodyA->getRigidBody(), *bodyB->getRigidBody(),
                                            convertVec3TobtVector3(pivotInA), convertVec3TobtVector3(pivotInB)),
                bodyA, bodyB);
}

// The pivots are held together and the axes aligned, which leaves the bodies free to turn about
// the shared axis.
Physics3DConstraint* Physics3DConstraint::createHinge(Physics3DRigidBody* bodyA, Physics3DRigidBody* bodyB,
                                                      const Vec3& pivotInA, const Vec3& pivotInB, const Vec3& axisInA,
                                                      const Vec3& axisInB) {
    if (!bodyA || !bodyB) return nullptr;
    return make(ConstraintType::HINGE,
                new btHingeConstraint(*bodyA->getRigidBody(), *bodyB->getRigidBody(), convertVec3TobtVector3(pivotInA),
                                      convertVec3TobtVector3(pivotInB), convertVec3TobtVector3(axisInA),
                                      convertVec3TobtVector3(axisInB)),
                bodyA, bodyB);
}

}  // namespace tern

#pragma once
// A reference-counted Bullet constraint between one or two rigid bodies. The constraint does not
// retain its bodies (each body's constraint list retains the constraint): a body must outlive the
// constraints it is in. A world puts it into Bullet (Physics3DWorld::addPhysics3DConstraint).
// Main thread only.
#include <memory>

#include "tern/base/Ref.h"
#include "tern/math/Vec3.h"

class btTypedConstraint;

namespace tern {

class Physics3DRigidBody;

class Physics3DConstraint : public Ref {
public:
    enum class ConstraintType { UNKNOWN = 0, POINT_TO_POINT, HINGE };

    // Autoreleased; null when a required body is missing. Pivots and axes in each body's frame.
    // Pins a point of bodyA to where it lies in the world.
    static Physics3DConstraint* createPointToPoint(Physics3DRigidBody* bodyA, const Vec3& pivotInA);
    static Physics3DConstraint* createPointToPoint(Physics3DRigidBody* bodyA, Physics3DRigidBody* bodyB,
                                                   const Vec3& pivotInA, const Vec3& pivotInB);
    static Physics3DConstraint* createHinge(Physics3DRigidBody* bodyA, Physics3DRigidBody* bodyB, const Vec3& pivotInA,
                                            const Vec3& pivotInB, const Vec3& axisInA, const Vec3& axisInB);

    btTypedConstraint* getbtContraint() const { return _constraint.get(); }
    // Either may be null.
    Physics3DRigidBody* getBodyA() const { return _bodyA; }
    Physics3DRigidBody* getBodyB() const { return _bodyB; }
    ConstraintType getConstraintType() const { return _type; }

protected:
    Physics3DConstraint() = default;
    ~Physics3DConstraint() override;

private:
    static Physics3DConstraint* make(ConstraintType type, btTypedConstraint* constraint, Physics3DRigidBody* bodyA,
                                     Physics3DRigidBody* bodyB);

    std::unique_ptr<btTypedConstraint> _constraint;
    Physics3DRigidBody* _bodyA = nullptr;  // not retained
    Physics3DRigidBody* _bodyB = nullptr;  // not retained
    ConstraintType _type = ConstraintType::UNKNOWN;
};

}  // namespace tern

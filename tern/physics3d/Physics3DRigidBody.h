#pragma once
// A Bullet rigid body with its default motion state, its shape (retained) and the constraints it
// takes part in (each retained). Vectors and matrices convert to and from Bullet on the way through.
// Main thread only.
#include <memory>
#include <vector>

#include "tern/math/Mat4.h"
#include "tern/math/Vec3.h"
#include "tern/physics3d/Physics3DObject.h"

class btRigidBody;
class btDefaultMotionState;

namespace tern {

class Physics3DConstraint;
class Physics3DShape;

struct Physics3DRigidBodyDes {
    float mass = 0;     // 0: a static body
    Vec3 localInertia;  // used for mass 0 only; other masses take the shape's inertia
    Physics3DShape* shape = nullptr;
    Mat4 startTransform;
    bool disableSleep = false;
};

class Physics3DRigidBody : public Physics3DObject {
public:
    // Autoreleased; null without a shape.
    static Physics3DRigidBody* create(const Physics3DRigidBodyDes* info);

    btRigidBody* getRigidBody() const { return _btRigidBody.get(); }
    Physics3DShape* getShape() const { return _physics3DShape; }
    Mat4 getWorldTransform() const override;

    // Active (1) or wanting deactivation (3).
    void setActive(bool active);
    // Kinematic bodies never sleep; leaving the kinematic state wakes the body.
    void setKinematic(bool kinematic);
    bool isKinematic() const;

    void applyForce(const Vec3& force, const Vec3& relPos);
    void applyCentralForce(const Vec3& force);
    void applyCentralImpulse(const Vec3& impulse);
    void applyImpulse(const Vec3& impulse, const Vec3& relPos);
    void applyTorque(const Vec3& torque);
    void applyTorqueImpulse(const Vec3& torque);
    void applyDamping(float timeStep);

    void setLinearVelocity(const Vec3& velocity);
    Vec3 getLinearVelocity() const;
    void setAngularVelocity(const Vec3& velocity);
    Vec3 getAngularVelocity() const;
    void setLinearFactor(const Vec3& factor);
    Vec3 getLinearFactor() const;
    void setAngularFactor(const Vec3& factor);
    void setAngularFactor(float factor);
    Vec3 getAngularFactor() const;
    void setCenterOfMassTransform(const Mat4& transform);
    Mat4 getCenterOfMassTransform() const;
    void setDamping(float linearDamping, float angularDamping);
    float getLinearDamping() const;
    float getAngularDamping() const;
    void setGravity(const Vec3& gravity);
    Vec3 getGravity() const;
    void setInvInertiaDiagLocal(const Vec3& inertia);
    Vec3 getInvInertiaDiagLocal() const;
    void setMassProps(float mass, const Vec3& inertia);
    float getInvMass() const;
    Vec3 getTotalForce() const;
    Vec3 getTotalTorque() const;

    void setRestitution(float restitution);
    float getRestitution() const;
    void setFriction(float friction);
    float getFriction() const;
    void setRollingFriction(float friction);
    float getRollingFriction() const;
    void setHitFraction(float fraction);
    float getHitFraction() const;
    void setCcdMotionThreshold(float threshold);
    float getCcdMotionThreshold() const;
    void setCcdSweptSphereRadius(float radius);
    float getCcdSweptSphereRadius() const;

    // The list only: putting constraints into Bullet is the world's job.
    void addConstraint(Physics3DConstraint* constraint);
    void removeConstraint(Physics3DConstraint* constraint);
    void removeConstraint(unsigned int idx);
    Physics3DConstraint* getConstraint(unsigned int idx) const;
    unsigned int getConstraintCount() const;

protected:
    Physics3DRigidBody() = default;
    ~Physics3DRigidBody() override;
    bool init(const Physics3DRigidBodyDes* info);

private:
    std::unique_ptr<btDefaultMotionState> _motionState;
    std::unique_ptr<btRigidBody> _btRigidBody;
    Physics3DShape* _physics3DShape = nullptr;          // retained
    std::vector<Physics3DConstraint*> _constraintList;  // each retained
};

}  // namespace tern

#include "tern/physics3d/Physics3DRigidBody.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "tern/base/Macros.h"
#include "tern/physics3d/Physics3DConstraint.h"
#include "tern/physics3d/Physics3DConversions.h"
#include "tern/physics3d/Physics3DShape.h"
#include "tern/physics3d/Physics3DWorld.h"

namespace tern {

namespace {
constexpr int kActiveTag = 1;
constexpr int kWantsDeactivation = 3;
constexpr int kDisableDeactivation = 4;
}  // namespace

Physics3DRigidBody* Physics3DRigidBody::create(const Physics3DRigidBodyDes* info) {
    auto* body = new Physics3DRigidBody();
    if (body->init(info)) {
        body->autorelease();
        return body;
    }
    delete body;
    return nullptr;
}

bool Physics3DRigidBody::init(const Physics3DRigidBodyDes* info) {
    if (!info || !info->shape) return false;
    btVector3 localInertia = convertVec3TobtVector3(info->localInertia);
    if (info->mass != 0) info->shape->getbtShape()->calculateLocalInertia(info->mass, localInertia);

    _motionState = std::make_unique<btDefaultMotionState>(convertMat4TobtTransform(info->startTransform));
    btRigidBody::btRigidBodyConstructionInfo construction(info->mass, _motionState.get(), info->shape->getbtShape(),
                                                          localInertia);
    _btRigidBody = std::make_unique<btRigidBody>(construction);
    _type = PhysicsObjType::RIGID_BODY;
    _physics3DShape = info->shape;
    _physics3DShape->retain();
    if (info->disableSleep) _btRigidBody->setActivationState(kDisableDeactivation);
    return true;
}

Physics3DRigidBody::~Physics3DRigidBody() {
    // The world removes each constraint from both bodies' lists, which shrinks ours. One that names
    // other bodies stays listed here; it is dropped by hand so that the loop ends.
    while (_physicsWorld && !_constraintList.empty()) {
        Physics3DConstraint* constraint = _constraintList.front();
        _physicsWorld->removePhysics3DConstraint(constraint);
        if (!_constraintList.empty() && _constraintList.front() == constraint) {
            _constraintList.erase(_constraintList.begin());
            constraint->release();
        }
    }
    for (Physics3DConstraint* constraint : _constraintList) constraint->release();
    _constraintList.clear();
    _btRigidBody.reset();
    _motionState.reset();
    TN_SAFE_RELEASE_NULL(_physics3DShape);
}

Mat4 Physics3DRigidBody::getWorldTransform() const {
    return convertbtTransformToMat4(_btRigidBody->getWorldTransform());
}

// Forced: Bullet's plain setter ignores every change once deactivation is disabled (kinematic bodies,
// bodies made not to sleep).
void Physics3DRigidBody::setActive(bool active) {
    if (_btRigidBody) _btRigidBody->forceActivationState(active ? kActiveTag : kWantsDeactivation);
}

void Physics3DRigidBody::setKinematic(bool kinematic) {
    if (!_btRigidBody) return;
    if (kinematic) {
        _btRigidBody->setCollisionFlags(_btRigidBody->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        _btRigidBody->forceActivationState(kDisableDeactivation);
    } else {
        _btRigidBody->setCollisionFlags(_btRigidBody->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        _btRigidBody->forceActivationState(kActiveTag);
    }
}

bool Physics3DRigidBody::isKinematic() const { return _btRigidBody && _btRigidBody->isKinematicObject(); }

void Physics3DRigidBody::applyForce(const Vec3& force, const Vec3& relPos) {
    _btRigidBody->applyForce(convertVec3TobtVector3(force), convertVec3TobtVector3(relPos));
}

void Physics3DRigidBody::applyCentralForce(const Vec3& force) {
    _btRigidBody->applyCentralForce(convertVec3TobtVector3(force));
}

void Physics3DRigidBody::applyCentralImpulse(const Vec3& impulse) {
    _btRigidBody->applyCentralImpulse(convertVec3TobtVector3(impulse));
}

void Physics3DRigidBody::applyImpulse(const Vec3& impulse, const Vec3& relPos) {
    _btRigidBody->applyImpulse(convertVec3TobtVector3(impulse), convertVec3TobtVector3(relPos));
}

void Physics3DRigidBody::applyTorque(const Vec3& torque) { _btRigidBody->applyTorque(convertVec3TobtVector3(torque)); }

void Physics3DRigidBody::applyTorqueImpulse(const Vec3& torque) {
    _btRigidBody->applyTorqueImpulse(convertVec3TobtVector3(torque));
}

void Physics3DRigidBody::applyDamping(float timeStep) { _btRigidBody->applyDamping(timeStep); }

void Physics3DRigidBody::setLinearVelocity(const Vec3& velocity) {
    _btRigidBody->setLinearVelocity(convertVec3TobtVector3(velocity));
}

Vec3 Physics3DRigidBody::getLinearVelocity() const { return convertbtVector3ToVec3(_btRigidBody->getLinearVelocity()); }

void Physics3DRigidBody::setAngularVelocity(const Vec3& velocity) {
    _btRigidBody->setAngularVelocity(convertVec3TobtVector3(velocity));
}

Vec3 Physics3DRigidBody::getAngularVelocity() const {
    return convertbtVector3ToVec3(_btRigidBody->getAngularVelocity());
}

void Physics3DRigidBody::setLinearFactor(const Vec3& factor) {
    _btRigidBody->setLinearFactor(convertVec3TobtVector3(factor));
}

Vec3 Physics3DRigidBody::getLinearFactor() const { return convertbtVector3ToVec3(_btRigidBody->getLinearFactor()); }

void Physics3DRigidBody::setAngularFactor(const Vec3& factor) {
    _btRigidBody->setAngularFactor(convertVec3TobtVector3(factor));
}

void Physics3DRigidBody::setAngularFactor(float factor) { _btRigidBody->setAngularFactor(factor); }

Vec3 Physics3DRigidBody::getAngularFactor() const { return convertbtVector3ToVec3(_btRigidBody->getAngularFactor()); }

void Physics3DRigidBody::setCenterOfMassTransform(const Mat4& transform) {
    _btRigidBody->setCenterOfMassTransform(convertMat4TobtTransform(transform));
}

Mat4 Physics3DRigidBody::getCenterOfMassTransform() const {
    return convertbtTransformToMat4(_btRigidBody->getCenterOfMassTransform());
}

void Physics3DRigidBody::setDamping(float linearDamping, float angularDamping) {
    _btRigidBody->setDamping(linearDamping, angularDamping);
}

float Physics3DRigidBody::getLinearDamping() const { return _btRigidBody->getLinearDamping(); }

float Physics3DRigidBody::getAngularDamping() const { return _btRigidBody->getAngularDamping(); }

void Physics3DRigidBody::setGravity(const Vec3& gravity) { _btRigidBody->setGravity(convertVec3TobtVector3(gravity)); }

Vec3 Physics3DRigidBody::getGravity() const { return convertbtVector3ToVec3(_btRigidBody->getGravity()); }

void Physics3DRigidBody::setInvInertiaDiagLocal(const Vec3& inertia) {
    _btRigidBody->setInvInertiaDiagLocal(convertVec3TobtVector3(inertia));
}

Vec3 Physics3DRigidBody::getInvInertiaDiagLocal() const {
    return convertbtVector3ToVec3(_btRigidBody->getInvInertiaDiagLocal());
}

void Physics3DRigidBody::setMassProps(float mass, const Vec3& inertia) {
    _btRigidBody->setMassProps(mass, convertVec3TobtVector3(inertia));
}

float Physics3DRigidBody::getInvMass() const { return _btRigidBody->getInvMass(); }

Vec3 Physics3DRigidBody::getTotalForce() const { return convertbtVector3ToVec3(_btRigidBody->getTotalForce()); }

Vec3 Physics3DRigidBody::getTotalTorque() const { return convertbtVector3ToVec3(_btRigidBody->getTotalTorque()); }

void Physics3DRigidBody::setRestitution(float restitution) { _btRigidBody->setRestitution(restitution); }

float Physics3DRigidBody::getRestitution() const { return _btRigidBody->getRestitution(); }

void Physics3DRigidBody::setFriction(float friction) { _btRigidBody->setFriction(friction); }

float Physics3DRigidBody::getFriction() const { return _btRigidBody->getFriction(); }

void Physics3DRigidBody::setRollingFriction(float friction) { _btRigidBody->setRollingFriction(friction); }

float Physics3DRigidBody::getRollingFriction() const { return _btRigidBody->getRollingFriction(); }

void Physics3DRigidBody::setHitFraction(float fraction) { _btRigidBody->setHitFraction(fraction); }

float Physics3DRigidBody::getHitFraction() const { return _btRigidBody->getHitFraction(); }

void Physics3DRigidBody::setCcdMotionThreshold(float threshold) { _btRigidBody->setCcdMotionThreshold(threshold); }

float Physics3DRigidBody::getCcdMotionThreshold() const { return _btRigidBody->getCcdMotionThreshold(); }

void Physics3DRigidBody::setCcdSweptSphereRadius(float radius) { _btRigidBody->setCcdSweptSphereRadius(radius); }

float Physics3DRigidBody::getCcdSweptSphereRadius() const { return _btRigidBody->getCcdSweptSphereRadius(); }

void Physics3DRigidBody::addConstraint(Physics3DConstraint* constraint) {
    if (std::find(_constraintList.begin(), _constraintList.end(), constraint) != _constraintList.end()) return;
    _constraintList.push_back(constraint);
    constraint->retain();
}

void Physics3DRigidBody::removeConstraint(Physics3DConstraint* constraint) {
    auto it = std::find(_constraintList.begin(), _constraintList.end(), constraint);
    if (it == _constraintList.end()) return;
    _constraintList.erase(it);
    constraint->release();
}

void Physics3DRigidBody::removeConstraint(unsigned int idx) {
    TN_ASSERT(idx < _constraintList.size(), "idx < _constraintList.size()");
    removeConstraint(_constraintList[idx]);
}

Physics3DConstraint* Physics3DRigidBody::getConstraint(unsigned int idx) const {
    TN_ASSERT(idx < _constraintList.size(), "idx < _constraintList.size()");
    return _constraintList[idx];
}

unsigned int Physics3DRigidBody::getConstraintCount() const {
    return static_cast<unsigned int>(_constraintList.size());
}

}  // namespace tern

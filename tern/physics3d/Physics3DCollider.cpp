/*
 * Wraps a Bullet ghost object as a collider that can report objects entering and leaving it.
 * Bullet calls the two overlap hooks of btCollider, which keep the ghost's overlap list and, if
 * the collider is a trigger, pass the other object to the enter or exit callback. The collider
 * owns the ghost and holds a reference to the shape the ghost points at. Its tuning values and
 * trigger state live in the Bullet object itself, so init has to create that before applying any
 * setting.
 */
#include "tern/physics3d/Physics3DCollider.h"

#include <btBulletCollisionCommon.h>

#include "tern/base/Macros.h"
#include "tern/physics3d/Physics3DConversions.h"
#include "tern/physics3d/Physics3DShape.h"
#include "tern/physics3d/Physics3DWorld.h"

namespace tern {

void btCollider::addOverlappingObjectInternal(btBroadphaseProxy* otherProxy, btBroadphaseProxy* /*thisProxy*/) {
    auto* other = static_cast<btCollisionObject*>(otherProxy->m_clientObject);
    // The search returns the list size when nothing is found. An object already listed is neither
    // added nor announced again.
    if (m_overlappingObjects.findLinearSearch(other) != m_overlappingObjects.size()) return;
    m_overlappingObjects.push_back(other);
    // The list is kept for non-triggers too, so switching the trigger on during an overlap brings
    // no enter callback for it, though its end is reported. Overlap here means bounding boxes, so
    // the shapes themselves may not touch yet.
    if (_collider->triggerEnterCallback && _collider->isTrigger())
        _collider->triggerEnterCallback(_collider->findObject(other));
}

void btCollider::removeOverlappingObjectInternal(btBroadphaseProxy* otherProxy, btDispatcher* /*dispatcher*/,
                                                 btBroadphaseProxy* /*thisProxy*/) {
    auto* other = static_cast<btCollisionObject*>(otherProxy->m_clientObject);
    const int index = m_overlappingObjects.findLinearSearch(other);
    if (index == m_overlappingObjects.size()) return;
    // The last entry fills the gap, so order is not kept: removing A from A, B, C leaves C, B.
    m_overlappingObjects[index] = m_overlappingObjects[m_overlappingObjects.size() - 1];
    m_overlappingObjects.pop_back();
    if (_collider->triggerExitCallback && _collider->isTrigger())
        _collider->triggerExitCallback(_collider->findObject(other));
}

Physics3DCollider* Physics3DCollider::create(const Physics3DColliderDes* info) {
    auto* collider = new Physics3DCollider();
    if (collider->init(info)) {
        collider->autorelease();
        return collider;
    }
    delete collider;
    return nullptr;
}

bool Physics3DCollider::init(const Physics3DColliderDes* info) {
    // Rejected before anything is retained or created, so create can delete the half-made
    // collider; its destructor copes with the null members.
    if (!info || !info->shape) return false;
    _physics3DShape = info->shape;
    // Bullet stores only a raw pointer to the collision shape, so this reference keeps it alive
    // until the destructor releases it.
    _physics3DShape->retain();
    _btGhostObject = std::make_unique<btCollider>(this);
    _btGhostObject->setCollisionShape(_physics3DShape->getbtShape());
    setTrigger(info->isTrigger);
    setFriction(info->friction);
    setRollingFriction(info->rollingFriction);
    setRestitution(info->restitution);
    setHitFraction(info->hitFraction);
    setCcdSweptSphereRadius(info->ccdSweptSphereRadius);
    setCcdMotionThreshold(info->ccdMotionThreshold);
    _type = PhysicsObjType::COLLIDER;
    return true;
}

Physics3DCollider::~Physics3DCollider() {
    // The ghost goes first because it still points at the shape that the next line may destroy.
    _btGhostObject.reset();
    TN_SAFE_RELEASE_NULL(_physics3DShape);
}

Physics3DObject* Physics3DCollider::findObject(const btCollisionObject* object) const {
    // Gives null outside a world, so callbacks must be ready for a null object.
    return _physicsWorld ? _physicsWorld->getPhysicsObject(object) : nullptr;
}

Mat4 Physics3DCollider::getWorldTransform() const {
    return convertbtTransformToMat4(_btGhostObject->getWorldTransform());
}

float Physics3DCollider::getFriction() const { return _btGhostObject->getFriction(); }
void Physics3DCollider::setFriction(float friction) { _btGhostObject->setFriction(friction); }
float Physics3DCollider::getRollingFriction() const { return _btGhostObject->getRollingFriction(); }
void Physics3DCollider::setRollingFriction(float friction) { _btGhostObject->setRollingFriction(friction); }
float Physics3DCollider::getRestitution() const { return _btGhostObject->getRestitution(); }
void Physics3DCollider::setRestitution(float restitution) { _btGhostObject->setRestitution(restitution); }
float Physics3DCollider::getHitFraction() const { return _btGhostObject->getHitFraction(); }
void Physics3DCollider::setHitFraction(float fraction) { _btGhostObject->setHitFraction(fraction); }
float Physics3DCollider::getCcdMotionThreshold() const { return _btGhostObject->getCcdMotionThreshold(); }
void Physics3DCollider::setCcdMotionThreshold(float threshold) { _btGhostObject->setCcdMotionThreshold(threshold); }
float Physics3DCollider::getCcdSweptSphereRadius() const { return _btGhostObject->getCcdSweptSphereRadius(); }
void Physics3DCollider::setCcdSweptSphereRadius(float radius) { _btGhostObject->setCcdSweptSphereRadius(radius); }

bool Physics3DCollider::isTrigger() const {
    return (_btGhostObject->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

void Physics3DCollider::setTrigger(bool isTrigger) {
    const int flags = _btGhostObject->getCollisionFlags();
    // Only the one bit changes and other flags survive: 1 becomes 5 when the trigger is set and 1
    // again when it is cleared.
    _btGhostObject->setCollisionFlags(isTrigger ? flags | btCollisionObject::CF_NO_CONTACT_RESPONSE
                                                : flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
}

}  // namespace tern

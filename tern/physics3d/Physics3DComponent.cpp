/*
 * Moves transforms between a scene node and its Bullet body or ghost object. onEnter finds the
 * scene's physics world and passes it to addToPhysicsWorld, which records it in the object;
 * setEnabled, onExit and the destructor later reach the world through that record. preSimulate and
 * postSimulate test the sync flag and hand over to the two sync methods, which strip scale, apply
 * the offset or its inverse, and leave their target as it was when no usable transform results.
 */
#include "tern/physics3d/Physics3DComponent.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "tern/base/Macros.h"
#include "tern/physics3d/Physics3DCollider.h"
#include "tern/physics3d/Physics3DConversions.h"
#include "tern/physics3d/Physics3DRigidBody.h"
#include "tern/physics3d/Physics3DWorld.h"
#include "tern/scene/Node.h"
#include "tern/scene/Scene.h"

namespace tern {

namespace {

// Scales the three axis columns to unit length. False when one has no length (a node scaled to zero)
// or the matrix is not finite: there is then no rotation to take from it.
bool normalizeAxes(Mat4& m) {
    // Elements 0-2, 4-6 and 8-10 are the axes; the translation is neither scaled nor checked here.
    // An axis (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). On failure earlier columns may
    // already be scaled, so the caller must drop the matrix.
    for (int column = 0; column < 3; ++column) {
        float* axis = &m.m[column * 4];
        const float length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
        // Written as a negated comparison so that a NaN length fails too.
        if (!(length > 0) || !std::isfinite(length)) return false;
        axis[0] /= length;
        axis[1] /= length;
        axis[2] /= length;
    }
    return true;
}

bool isFinite(const Mat4& m) {
    return std::all_of(std::begin(m.m), std::end(m.m), [](float v) { return std::isfinite(v); });
}

bool isBodyOrCollider(const Physics3DObject* object) {
    return object->getObjType() == Physics3DObject::PhysicsObjType::RIGID_BODY ||
           object->getObjType() == Physics3DObject::PhysicsObjType::COLLIDER;
}

}  // namespace

const std::string& Physics3DComponent::getPhysics3DComponentName() {
    static const std::string name = "___Physics3DComponent___";
    return name;
}

Physics3DComponent* Physics3DComponent::create(Physics3DObject* physicsObj, const Vec3& translateInPhysics,
                                               const Quaternion& rotInPhysics) {
    auto* component = new Physics3DComponent();
    if (!component->init()) {
        delete component;
        return nullptr;
    }
    component->setPhysics3DObject(physicsObj);
    component->setTransformInPhysics(translateInPhysics, rotInPhysics);
    component->autorelease();
    return component;
}

bool Physics3DComponent::init() {
    setName(getPhysics3DComponentName());
    return Component::init();
}

// The release comes last because the world is reached through the object.
Physics3DComponent::~Physics3DComponent() {
    // A component removed from its node while on stage never exited: it must not stay listed.
    if (_physics3DObj && _physics3DObj->getPhysicsWorld()) {
        std::vector<Physics3DComponent*>& components = _physics3DObj->getPhysicsWorld()->_physicsComponents;
        components.erase(std::remove(components.begin(), components.end(), this), components.end());
    }
    TN_SAFE_RELEASE(_physics3DObj);
}

void Physics3DComponent::setPhysics3DObject(Physics3DObject* physicsObj) {
    // Retaining before releasing keeps the object alive when the same one is set again and this
    // component holds its last reference.
    TN_SAFE_RETAIN(physicsObj);
    TN_SAFE_RELEASE(_physics3DObj);
    _physics3DObj = physicsObj;
}

void Physics3DComponent::setTransformInPhysics(const Vec3& translateInPhysics, const Quaternion& rotInPhysics) {
    Mat4::createRotation(rotInPhysics, &_transformInPhysics);
    _transformInPhysics.m[12] = translateInPhysics.x;
    _transformInPhysics.m[13] = translateInPhysics.y;
    _transformInPhysics.m[14] = translateInPhysics.z;
    // The inverse is stored for syncNodeToPhysics, so the two matrices must change together.
    _invTransformInPhysics = _transformInPhysics.getInversed();
}

void Physics3DComponent::setEnabled(bool enabled) {
    // Read before the base call, so that a repeated call with the same state does not add or
    // remove the object twice.
    const bool wasEnabled = _enabled;
    Component::setEnabled(enabled);
    if (!_physics3DObj || wasEnabled == enabled) return;
    // A world that went has cleared itself from the object: then there is nothing to touch.
    Physics3DWorld* world = _physics3DObj->getPhysicsWorld();
    if (!world) return;
    if (enabled)
        world->addPhysics3DObject(_physics3DObj);
    else
        world->removePhysics3DObject(_physics3DObj);
}

void Physics3DComponent::addToPhysicsWorld(Physics3DWorld* world) {
    if (!_physics3DObj) return;
    // The world must be recorded even if the component is already listed: setEnabled and onExit do
    // nothing to a world the object does not name.
    _physics3DObj->setPhysicsWorld(world);
    world->addPhysics3DObject(_physics3DObj);

    std::vector<Physics3DComponent*>& components = world->_physicsComponents;
    if (std::find(components.begin(), components.end(), this) != components.end()) return;
    // Just before the nearest ancestor's component, else at the front.
    for (Node* ancestor = _owner ? _owner->getParent() : nullptr; ancestor; ancestor = ancestor->getParent()) {
        auto it = std::find_if(components.begin(), components.end(),
                               [ancestor](Physics3DComponent* c) { return c->getOwner() == ancestor; });
        if (it != components.end()) {
            components.insert(it, this);
            return;
        }
    }
    components.insert(components.begin(), this);
}

void Physics3DComponent::onEnter() {
    Component::onEnter();
    if (!_physics3DObj || _physics3DObj->getPhysicsWorld() || !_owner) return;
    Scene* scene = _owner->getScene();
    if (scene && scene->getPhysics3DWorld()) addToPhysicsWorld(scene->getPhysics3DWorld());
}

void Physics3DComponent::onExit() {
    Component::onExit();
    // This takes the object out while it still records its world, which the code below needs to
    // unlist the component.
    setEnabled(false);
    if (!_physics3DObj) return;
    if (Physics3DWorld* world = _physics3DObj->getPhysicsWorld()) {
        std::vector<Physics3DComponent*>& components = world->_physicsComponents;
        auto it = std::find(components.begin(), components.end(), this);
        if (it != components.end()) components.erase(it);
    }
}

void Physics3DComponent::preSimulate() {
    // The flags are bits: NODE_AND_PHYSICS is 3, so it passes this test for 1 and the one for 2 in
    // postSimulate.
    if ((_syncFlag & NODE_TO_PHYSICS) && _physics3DObj && _owner) syncNodeToPhysics();
}

void Physics3DComponent::postSimulate() {
    if ((_syncFlag & PHYSICS_TO_NODE) && _physics3DObj && _owner) syncPhysicsToNode();
}

void Physics3DComponent::syncNodeToPhysics() {
    if (!_physics3DObj || !_owner || !isBodyOrCollider(_physics3DObj)) return;
    Mat4 transform = _owner->getNodeToWorldTransform();
    // Node scale must not reach the physics object; a node scaled to zero leaves it where it is.
    if (!normalizeAxes(transform)) return;
    // With no rotation, a node at (10, 5, 0) and an offset of (0, 2, 0) put the object at (10, 3,
    // 0). syncPhysicsToNode adds the offset back and returns to (10, 5, 0).
    transform *= _invTransformInPhysics;
    // normalizeAxes did not look at the translation or the offset, so a NaN from either is stopped
    // here before it reaches Bullet.
    if (!isFinite(transform)) return;
    const btTransform bulletTransform = convertMat4TobtTransform(transform);
    if (_physics3DObj->getObjType() == Physics3DObject::PhysicsObjType::RIGID_BODY) {
        btRigidBody* body = static_cast<Physics3DRigidBody*>(_physics3DObj)->getRigidBody();
        btMotionState* motionState = body->getMotionState();
        motionState->setWorldTransform(bulletTransform);
        // Assigning the motion state again makes Bullet take its transform as the body's.
        body->setMotionState(motionState);
    } else {
        // isBodyOrCollider has ruled out other types, so the cast holds. A ghost object has no
        // motion state and takes the transform directly.
        static_cast<Physics3DCollider*>(_physics3DObj)->getGhostObject()->setWorldTransform(bulletTransform);
    }
}

void Physics3DComponent::syncPhysicsToNode() {
    if (!_physics3DObj || !_owner || !isBodyOrCollider(_physics3DObj)) return;
    const Mat4 parentTransform = _owner->getParent() ? _owner->getParent()->getNodeToWorldTransform() : Mat4();
    // The object's transform is brought into the parent's space, since the node's position and
    // rotation are relative to its parent. With an unrotated, unscaled parent at (10, 0, 0), an
    // object at (12, 1, 0) becomes (2, 1, 0).
    Mat4 transform = parentTransform.getInversed() * _physics3DObj->getWorldTransform();
    // A parent scaled to zero has no inverse to place the node by: the node stays.
    if (!normalizeAxes(transform)) return;
    transform *= _transformInPhysics;
    if (!isFinite(transform)) return;
    Vec3 scale;
    Vec3 translation;
    Quaternion rotation;
    // The scale is dropped: the node's own scale is never written, so simulation does not change
    // it.
    transform.decompose(&scale, &rotation, &translation);
    _owner->setPosition3D(translation);
    rotation.normalize();
    _owner->setRotationQuat(rotation);
}

}  // namespace tern

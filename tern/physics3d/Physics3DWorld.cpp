#include "tern/physics3d/Physics3DWorld.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include "tern/base/Macros.h"
#include "tern/physics3d/Physics3DCollider.h"
#include "tern/physics3d/Physics3DComponent.h"
#include "tern/physics3d/Physics3DConstraint.h"
#include "tern/physics3d/Physics3DConversions.h"
#include "tern/physics3d/Physics3DDebugDrawer.h"
#include "tern/physics3d/Physics3DRigidBody.h"
#include "tern/physics3d/Physics3DShape.h"

namespace tern {

namespace {

btCollisionObject* bulletObjectOf(Physics3DObject* object) {
    switch (object->getObjType()) {
    case Physics3DObject::PhysicsObjType::RIGID_BODY:
        return static_cast<Physics3DRigidBody*>(object)->getRigidBody();
    case Physics3DObject::PhysicsObjType::COLLIDER:
        return static_cast<Physics3DCollider*>(object)->getGhostObject();
    default:
        return nullptr;
    }
}

void removeFromBullet(btDiscreteDynamicsWorld* world, Physics3DObject* object) {
    if (object->getObjType() == Physics3DObject::PhysicsObjType::RIGID_BODY)
        world->removeRigidBody(static_cast<Physics3DRigidBody*>(object)->getRigidBody());
    else if (object->getObjType() == Physics3DObject::PhysicsObjType::COLLIDER)
        world->removeCollisionObject(static_cast<Physics3DCollider*>(object)->getGhostObject());
}

}  // namespace

Physics3DWorld* Physics3DWorld::create(Physics3DWorldDes* info) {
    auto* world = new Physics3DWorld();
    if (world->init(info)) {
        world->autorelease();
        return world;
    }
    delete world;
    return nullptr;
}

bool Physics3DWorld::init(Physics3DWorldDes* info) {
    _collisionConfiguration = new btDefaultCollisionConfiguration();
    _dispatcher = new btCollisionDispatcher(_collisionConfiguration);
    _broadphase = new btDbvtBroadphase();
    _solver = new btSequentialImpulseConstraintSolver();
    _ghostCallback = new btGhostPairCallback();
    _btPhysicsWorld = new btDiscreteDynamicsWorld(_dispatcher, _broadphase, _solver, _collisionConfiguration);
    const Physics3DWorldDes defaults;
    const Physics3DWorldDes& des = info ? *info : defaults;
    _btPhysicsWorld->setGravity(convertVec3TobtVector3(des.gravity));
    if (des.debugDrawEnabled) {
        _debugDrawer = new Physics3DDebugDrawer();
        _btPhysicsWorld->setDebugDrawer(_debugDrawer);
    }
    return true;
}

Physics3DWorld::~Physics3DWorld() {
    removeAllPhysics3DConstraints();
    removeAllPhysics3DObjects();
    // The dynamics world first: it is the one that uses the others.
    delete _btPhysicsWorld;
    _btPhysicsWorld = nullptr;
    delete _solver;
    _solver = nullptr;
    delete _broadphase;
    _broadphase = nullptr;
    delete _dispatcher;
    _dispatcher = nullptr;
    delete _collisionConfiguration;
    _collisionConfiguration = nullptr;
    delete _ghostCallback;
    _ghostCallback = nullptr;
    delete _debugDrawer;
    _debugDrawer = nullptr;

    // Objects and components may outlive the world: nothing of theirs may point here afterwards.
    std::vector<Physics3DObject*> recording;
    recording.swap(_recordingObjects);
    for (Physics3DObject* object : recording) object->_physicsWorld = nullptr;
    std::vector<Physics3DComponent*> components;
    components.swap(_physicsComponents);
    for (Physics3DComponent* component : components) component->setPhysics3DObject(nullptr);
}

void Physics3DWorld::rememberRecordingObject(Physics3DObject* object) { _recordingObjects.push_back(object); }

void Physics3DWorld::forgetRecordingObject(Physics3DObject* object) {
    auto it = std::find(_recordingObjects.begin(), _recordingObjects.end(), object);
    if (it != _recordingObjects.end()) _recordingObjects.erase(it);
}

void Physics3DWorld::setGravity(const Vec3& gravity) { _btPhysicsWorld->setGravity(convertVec3TobtVector3(gravity)); }

Vec3 Physics3DWorld::getGravity() const { return convertbtVector3ToVec3(_btPhysicsWorld->getGravity()); }

void Physics3DWorld::setDebugDrawEnable(bool enableDebugDraw) {
    if (enableDebugDraw) {
        if (_btPhysicsWorld->getDebugDrawer()) return;
        if (!_debugDrawer) _debugDrawer = new Physics3DDebugDrawer();
        _btPhysicsWorld->setDebugDrawer(_debugDrawer);
    } else {
        _btPhysicsWorld->setDebugDrawer(nullptr);
    }
}

bool Physics3DWorld::isDebugDrawEnabled() const { return _btPhysicsWorld && _btPhysicsWorld->getDebugDrawer(); }

void Physics3DWorld::addPhysics3DObject(Physics3DObject* physicsObj) {
    if (!physicsObj || std::find(_objects.begin(), _objects.end(), physicsObj) != _objects.end()) return;
    btCollisionObject* bulletObject = bulletObjectOf(physicsObj);
    if (!bulletObject) return;
    _objects.push_back(physicsObj);
    physicsObj->retain();
    if (physicsObj->getObjType() == Physics3DObject::PhysicsObjType::RIGID_BODY)
        _btPhysicsWorld->addRigidBody(static_cast<btRigidBody*>(bulletObject));
    else
        _btPhysicsWorld->addCollisionObject(bulletObject, 1, -1);
    _collisionCheckingDirty = true;
    _ghostPairCallbackDirty = true;
}

void Physics3DWorld::removePhysics3DObject(Physics3DObject* physicsObj) {
    auto it = std::find(_objects.begin(), _objects.end(), physicsObj);
    if (it == _objects.end()) return;
    removeFromBullet(_btPhysicsWorld, physicsObj);
    _objects.erase(it);
    physicsObj->release();
    _collisionCheckingDirty = true;
    _ghostPairCallbackDirty = true;
}

void Physics3DWorld::removeAllPhysics3DObjects() {
    std::vector<Physics3DObject*> objects;
    objects.swap(_objects);
    for (Physics3DObject* object : objects) {
        removeFromBullet(_btPhysicsWorld, object);
        object->release();
    }
    _collisionCheckingDirty = true;
    _ghostPairCallbackDirty = true;
}

void Physics3DWorld::addPhysics3DConstraint(Physics3DConstraint* constraint, bool disableCollisions) {
    if (Physics3DRigidBody* body = constraint->getBodyA()) body->addConstraint(constraint);
    if (Physics3DRigidBody* body = constraint->getBodyB()) body->addConstraint(constraint);
    _btPhysicsWorld->addConstraint(constraint->getbtContraint(), disableCollisions);
}

void Physics3DWorld::removePhysics3DConstraint(Physics3DConstraint* constraint) {
    // The lists may hold the last references.
    constraint->retain();
    _btPhysicsWorld->removeConstraint(constraint->getbtContraint());
    if (Physics3DRigidBody* body = constraint->getBodyA()) body->removeConstraint(constraint);
    if (Physics3DRigidBody* body = constraint->getBodyB()) body->removeConstraint(constraint);
    constraint->release();
}

void Physics3DWorld::removeAllPhysics3DConstraints() {
    for (Physics3DObject* object : _objects) {
        if (object->getObjType() != Physics3DObject::PhysicsObjType::RIGID_BODY) continue;
        auto* body = static_cast<Physics3DRigidBody*>(object);
        // Each entry's reference is dropped by its removal from the list.
        while (body->getConstraintCount() > 0) {
            Physics3DConstraint* constraint = body->getConstraint(0);
            _btPhysicsWorld->removeConstraint(constraint->getbtContraint());
            body->removeConstraint(constraint);
        }
    }
}

void Physics3DWorld::stepSimulate(float dt) {
    if (!_btPhysicsWorld) return;
    setGhostPairCallback();
    // By index: a component may leave the list while it syncs.
    for (size_t i = 0; i < _physicsComponents.size(); ++i) _physicsComponents[i]->preSimulate();
    _btPhysicsWorld->stepSimulation(dt, 3, 1.0f / 60.0f);
    for (size_t i = 0; i < _physicsComponents.size(); ++i) _physicsComponents[i]->postSimulate();
    if (needCollisionChecking()) collisionChecking();
}

void Physics3DWorld::debugDraw(Renderer* renderer) {
    if (!_debugDrawer) return;
    _debugDrawer->clear();
    _btPhysicsWorld->debugDrawWorld();
    _debugDrawer->draw(renderer);
}

bool Physics3DWorld::rayCast(const Vec3& startPos, const Vec3& endPos, HitResult* result) {
    const btVector3 from = convertVec3TobtVector3(startPos);
    const btVector3 to = convertVec3TobtVector3(endPos);
    btCollisionWorld::ClosestRayResultCallback callback(from, to);
    _btPhysicsWorld->rayTest(from, to, callback);
    if (!callback.hasHit()) {
        result->hitObj = nullptr;
        return false;
    }
    result->hitObj = getPhysicsObject(callback.m_collisionObject);
    result->hitPosition = convertbtVector3ToVec3(callback.m_hitPointWorld);
    result->hitNormal = convertbtVector3ToVec3(callback.m_hitNormalWorld);
    return true;
}

bool Physics3DWorld::sweepShape(Physics3DShape* shape, const Mat4& startTransform, const Mat4& endTransform,
                                HitResult* result) {
    TN_ASSERT(shape->getShapeType() != Physics3DShape::ShapeType::HEIGHT_FIELD &&
                  shape->getShapeType() != Physics3DShape::ShapeType::MESH,
              "shape->getShapeType() != Physics3DShape::ShapeType::HEIGHT_FIELD && shape->getShapeType() != "
              "Physics3DShape::ShapeType::MESH");
    TN_ASSERT(shape->getbtShape()->isConvex(), "only convex shapes can be swept");
    const btTransform from = convertMat4TobtTransform(startTransform);
    const btTransform to = convertMat4TobtTransform(endTransform);
    btCollisionWorld::ClosestConvexResultCallback callback(from.getOrigin(), to.getOrigin());
    _btPhysicsWorld->convexSweepTest(static_cast<btConvexShape*>(shape->getbtShape()), from, to, callback, 0);
    if (!callback.hasHit()) {
        result->hitObj = nullptr;
        return false;
    }
    result->hitObj = getPhysicsObject(callback.m_hitCollisionObject);
    result->hitPosition = convertbtVector3ToVec3(callback.m_hitPointWorld);
    result->hitNormal = convertbtVector3ToVec3(callback.m_hitNormalWorld);
    return true;
}

Physics3DObject* Physics3DWorld::getPhysicsObject(const btCollisionObject* btObj) const {
    for (Physics3DObject* object : _objects)
        if (bulletObjectOf(object) == btObj) return object;
    return nullptr;
}

bool Physics3DWorld::needCollisionChecking() {
    if (_collisionCheckingDirty) {
        _needCollisionChecking = std::any_of(_objects.begin(), _objects.end(),
                                             [](Physics3DObject* o) { return o->needCollisionCallback(); });
        _collisionCheckingDirty = false;
    }
    return _needCollisionChecking;
}

void Physics3DWorld::collisionChecking() {
    for (int i = 0; i < _dispatcher->getNumManifolds(); ++i) {
        btPersistentManifold* manifold = _dispatcher->getManifoldByIndexInternal(i);
        const int numContacts = manifold->getNumContacts();
        if (numContacts <= 0) continue;
        Physics3DObject* objA = getPhysicsObject(manifold->getBody0());
        Physics3DObject* objB = getPhysicsObject(manifold->getBody1());
        if (!objA || !objB) continue;
        if (!objA->needCollisionCallback() && !objB->needCollisionCallback()) continue;

        Physics3DCollisionInfo info;
        info.objA = objA;
        info.objB = objB;
        for (int c = 0; c < numContacts; ++c) {
            const btManifoldPoint& point = manifold->getContactPoint(c);
            info.collisionPointList.push_back(
                {convertbtVector3ToVec3(point.m_localPointA), convertbtVector3ToVec3(point.getPositionWorldOnA()),
                 convertbtVector3ToVec3(point.m_localPointB), convertbtVector3ToVec3(point.getPositionWorldOnB()),
                 convertbtVector3ToVec3(point.m_normalWorldOnB)});
        }
        // Copies: a callback may replace itself.
        if (auto callback = objA->getCollisionCallback()) callback(info);
        if (auto callback = objB->getCollisionCallback()) callback(info);
    }
}

void Physics3DWorld::setGhostPairCallback() {
    if (!_ghostPairCallbackDirty) return;
    const bool hasCollider = std::any_of(_objects.begin(), _objects.end(), [](Physics3DObject* o) {
        return o->getObjType() == Physics3DObject::PhysicsObjType::COLLIDER;
    });
    _broadphase->getOverlappingPairCache()->setInternalGhostPairCallback(hasCollider ? _ghostCallback : nullptr);
    _ghostPairCallbackAttached = hasCollider;
    _ghostPairCallbackDirty = false;
}

}  // namespace tern

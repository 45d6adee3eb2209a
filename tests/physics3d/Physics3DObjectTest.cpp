/*
 * Checks the wrappers around Bullet's objects, mostly by setting a value through the wrapper and
 * reading it from the wrapper or from the Bullet object behind it. The first test covers the
 * conversions of vectors, matrices and quaternions. The others cover rigid bodies and their
 * constraints, then colliders and their enter and exit callbacks. Reference counts matter in the
 * constraint tests, where a body's destruction has to clean up both the world and the bodies at
 * the other ends.
 */
#include "tern/physics3d/Physics3DObject.h"

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include "Physics3DTestSupport.h"
#include "tern/physics3d/Physics3DConstraint.h"
#include "tern/physics3d/Physics3DConversions.h"

namespace tern {
namespace {

using test::boxBody;
using test::boxCollider;
using test::drainPool;
using test::makeWorld;
using test::translation;

TEST(Physics3DConversions, MatricesGoThroughBulletUnchanged) {
    EXPECT_EQ(physics3dVersion(), "bullet2.82");
    EXPECT_EQ(convertVec3TobtVector3(Vec3(1, 2, 3)).w(), 0.0f);

    Mat4 m;
    // A turn about a slanted axis makes the matrix asymmetric, so swapped rows and columns would
    // show.
    Mat4::createRotation(Quaternion(Vec3(1, 2, 3), 0.7f), &m);
    m.m[12] = 4;
    m.m[13] = -5;
    m.m[14] = 6;
    const btTransform t = convertMat4TobtTransform(m);
    EXPECT_EQ(t.getBasis()[0].y(), m.m[4]);  // row 0 of the basis is elements 0, 4, 8
    EXPECT_EQ(t.getOrigin().y(), -5.0f);
    const Mat4 back = convertbtTransformToMat4(t);
    // Compared exactly, since the elements are only copied and no arithmetic may round them.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(back.m[i], m.m[i]) << i;

    // The squares add up to 0.95, so this is not a unit quaternion. Normalizing it on the way
    // would turn x into about 0.103 and fail the check.
    const Quaternion q(0.1f, 0.2f, 0.3f, 0.9f);
    const Quaternion q2 = convertbtQuatToQuat(convertQuatTobtQuat(q));
    EXPECT_EQ(q2.x, q.x);
    EXPECT_EQ(q2.w, q.w);
}

TEST(Physics3DRigidBody, InertiaActivationAndKinematicState) {
    Physics3DRigidBodyDes des;
    des.shape = Physics3DShape::createBox(Vec3(2, 2, 2));
    // No mass is set, and the body reports an inverse mass of 0. In that case the inertia given
    // here is used as it stands.
    des.localInertia = Vec3(7, 8, 9);
    Physics3DRigidBody* still = Physics3DRigidBody::create(&des);
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->getObjType(), Physics3DObject::PhysicsObjType::RIGID_BODY);
    EXPECT_EQ(still->getInvMass(), 0.0f);
    EXPECT_NEAR(still->getRigidBody()->getLocalInertia().x(), 7, 1e-5f);
    EXPECT_NEAR(still->getRigidBody()->getLocalInertia().z(), 9, 1e-5f);

    // The descriptor still holds the inertia 7, 8, 9. With a mass set, the value is worked out
    // from the shape instead, about 1.33 per axis.
    des.mass = 2;
    des.disableSleep = true;
    Physics3DRigidBody* body = Physics3DRigidBody::create(&des);
    // A 2 x 2 x 2 box of mass 2: m (h^2 + h^2) / 12 with h = 2 on each axis.
    EXPECT_NEAR(body->getRigidBody()->getLocalInertia().x(), 2.0f * 8 / 12, 1e-5f);
    // 4 is the state given by disableSleep. Turning the body inactive and active again ends in 1,
    // so that setting is not restored; setKinematic(true) brings 4 back, and setKinematic(false)
    // ends in 1 again.
    EXPECT_EQ(body->getRigidBody()->getActivationState(), 4);
    body->setActive(false);
    EXPECT_EQ(body->getRigidBody()->getActivationState(), 3);
    body->setActive(true);
    EXPECT_EQ(body->getRigidBody()->getActivationState(), 1);
    body->setKinematic(true);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(body->getRigidBody()->getActivationState(), 4);
    body->setKinematic(false);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_EQ(body->getRigidBody()->getActivationState(), 1);

    // Without a shape there is nothing to build, so both factories return null instead of a
    // half-made object.
    des.shape = nullptr;
    EXPECT_EQ(Physics3DRigidBody::create(&des), nullptr);
    Physics3DColliderDes colliderDes;
    EXPECT_EQ(Physics3DCollider::create(&colliderDes), nullptr);
    drainPool();
}

TEST(Physics3DRigidBody, PropertiesPassThroughToBullet) {
    Physics3DRigidBody* body = boxBody(Vec3(1, 1, 1), 1, Vec3());
    body->setLinearVelocity(Vec3(1, 2, 3));
    EXPECT_EQ(body->getLinearVelocity(), Vec3(1, 2, 3));
    // The single number is applied to the three axes alike.
    body->setAngularFactor(0.5f);
    EXPECT_EQ(body->getAngularFactor(), Vec3(0.5f, 0.5f, 0.5f));
    body->setDamping(0.25f, 0.75f);
    EXPECT_EQ(body->getLinearDamping(), 0.25f);
    EXPECT_EQ(body->getAngularDamping(), 0.75f);
    body->setFriction(0.3f);
    EXPECT_EQ(body->getFriction(), 0.3f);
    body->applyCentralForce(Vec3(0, 5, 0));
    // The body is in no world, so no step has consumed the force before it is read.
    EXPECT_EQ(body->getTotalForce(), Vec3(0, 5, 0));
    body->setCenterOfMassTransform(translation(Vec3(3, 4, 5)));
    EXPECT_EQ(body->getWorldTransform().m[13], 4.0f);
    drainPool();
}

TEST(Physics3DRigidBody, ConstraintListKeepsOneReferencePerConstraint) {
    Physics3DRigidBody* a = boxBody(Vec3(1, 1, 1), 1, Vec3());
    Physics3DRigidBody* b = boxBody(Vec3(1, 1, 1), 1, Vec3(2, 0, 0));
    Physics3DConstraint* joint = Physics3DConstraint::createPointToPoint(a, b, Vec3(1, 0, 0), Vec3(-1, 0, 0));
    ASSERT_NE(joint, nullptr);
    // The count is taken as a baseline, so the test does not depend on how many references
    // creation leaves behind.
    const unsigned int refs = joint->getReferenceCount();
    a->addConstraint(joint);
    // Adding the same constraint again must neither list it twice nor take another reference, or
    // the single removal below would leave one over.
    a->addConstraint(joint);
    EXPECT_EQ(a->getConstraintCount(), 1u);
    EXPECT_EQ(joint->getReferenceCount(), refs + 1);
    // The suffix selects the overload that takes an index. A plain 0 could equally be a null
    // constraint pointer, and the call would be ambiguous.
    a->removeConstraint(0u);
    EXPECT_EQ(a->getConstraintCount(), 0u);
    EXPECT_EQ(joint->getReferenceCount(), refs);
    a->removeConstraint(joint);  // not listed: nothing
    drainPool();
}

TEST(Physics3DRigidBody, ABodyThatGoesTakesItsConstraintsOutOfItsWorld) {
    Physics3DWorld* world = makeWorld();
    world->retain();
    Physics3DRigidBody* hub = boxBody(Vec3(1, 1, 1), 1, Vec3());
    // The test's own reference decides when the hub is destroyed, after the pool and the world
    // have let go of theirs.
    hub->retain();
    hub->setPhysicsWorld(world);
    world->addPhysics3DObject(hub);
    std::vector<Physics3DRigidBody*> others;
    for (int i = 0; i < 3; ++i) {
        Physics3DRigidBody* other = boxBody(Vec3(1, 1, 1), 1, Vec3(float(i + 2), 0, 0));
        world->addPhysics3DObject(other);
        others.push_back(other);
        // Each constraint joins the hub to one other body, so three of them hang on the hub and
        // one on each of the others.
        world->addPhysics3DConstraint(Physics3DConstraint::createPointToPoint(hub, other, Vec3(), Vec3()));
    }
    // Drops the pool's references first, otherwise the release below would not be the last one.
    drainPool();
    EXPECT_EQ(world->getDynamicsWorld()->getNumConstraints(), 3);
    EXPECT_EQ(others[1]->getConstraintCount(), 1u);

    world->removePhysics3DObject(hub);
    hub->release();  // the last reference
    EXPECT_EQ(world->getDynamicsWorld()->getNumConstraints(), 0);
    // These raw pointers are still valid because the world holds the bodies until it is released.
    // Their lists must be empty too, or they would keep constraints to a hub that no longer
    // exists.
    for (Physics3DRigidBody* other : others) EXPECT_EQ(other->getConstraintCount(), 0u);
    world->release();
}

TEST(Physics3DCollider, PropertiesAndTriggerFlag) {
    Physics3DColliderDes des;
    des.shape = Physics3DShape::createSphere(1);
    des.isTrigger = true;
    // The six values differ, so two properties mixed up on the way to Bullet would be noticed.
    des.friction = 0.1f;
    des.rollingFriction = 0.2f;
    des.restitution = 0.3f;
    des.hitFraction = 0.4f;
    des.ccdSweptSphereRadius = 0.5f;
    des.ccdMotionThreshold = 0.6f;
    Physics3DCollider* collider = Physics3DCollider::create(&des);
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->getObjType(), Physics3DObject::PhysicsObjType::COLLIDER);
    EXPECT_TRUE(collider->isTrigger());
    EXPECT_EQ(collider->getFriction(), 0.1f);
    EXPECT_EQ(collider->getRollingFriction(), 0.2f);
    EXPECT_EQ(collider->getRestitution(), 0.3f);
    EXPECT_EQ(collider->getHitFraction(), 0.4f);
    EXPECT_EQ(collider->getCcdSweptSphereRadius(), 0.5f);
    EXPECT_EQ(collider->getCcdMotionThreshold(), 0.6f);
    // No start transform was given, so the collider sits at the origin without rotation.
    EXPECT_TRUE(collider->getWorldTransform().isIdentity());
    collider->setTrigger(false);
    EXPECT_FALSE(collider->isTrigger());
    drainPool();
}

TEST(Physics3DCollider, OverlapsCallBackOncePerEntryAndExitOnlyForTriggers) {
    Physics3DWorld* world = makeWorld();
    // The collider is not added to the world's objects. Overlaps are fed to its ghost object by
    // hand, so the calls are exact and need no simulation step.
    Physics3DCollider* collider = boxCollider(Vec3(2, 2, 2), false);
    collider->setPhysicsWorld(world);
    Physics3DRigidBody* body = boxBody(Vec3(1, 1, 1), 1, Vec3());
    world->addPhysics3DObject(body);
    std::vector<std::string> calls;
    collider->triggerEnterCallback = [&](Physics3DObject* o) { calls.push_back(o == body ? "enter body" : "enter ?"); };
    collider->triggerExitCallback = [&](Physics3DObject* o) { calls.push_back(o == body ? "exit body" : "exit ?"); };

    // The proxy only carries the body to the ghost object, and it must stay in scope for as long
    // as it is used there.
    btBroadphaseProxy otherProxy(btVector3(), btVector3(), body->getRigidBody(), 1, -1);
    btCollider* ghost = collider->getGhostObject();
    ghost->addOverlappingObjectInternal(&otherProxy);
    EXPECT_TRUE(calls.empty());  // not a trigger
    ghost->removeOverlappingObjectInternal(&otherProxy, nullptr);
    EXPECT_EQ(ghost->getNumOverlappingObjects(), 0);

    collider->setTrigger(true);
    ghost->addOverlappingObjectInternal(&otherProxy);
    // The same overlap reported twice stays one entry and gives one enter call. Likewise the
    // second removal finds nothing and gives no exit call.
    ghost->addOverlappingObjectInternal(&otherProxy);
    EXPECT_EQ(ghost->getNumOverlappingObjects(), 1);
    ghost->removeOverlappingObjectInternal(&otherProxy, nullptr);
    ghost->removeOverlappingObjectInternal(&otherProxy, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"enter body", "exit body"}));

    // An object of no world's list arrives as null.
    btCollisionObject stranger;
    btBroadphaseProxy strangerProxy(btVector3(), btVector3(), &stranger, 1, -1);
    collider->triggerEnterCallback = [&](Physics3DObject* o) { calls.push_back(o ? "enter ?" : "enter null"); };
    ghost->addOverlappingObjectInternal(&strangerProxy);
    EXPECT_EQ(calls.back(), "enter null");
    // Drained while the local variables still exist: the ghost object still lists the stranger,
    // and the callbacks hold references to the list of calls.
    drainPool();
}

}  // namespace
}  // namespace tern

/*
 * Exercises the world wrapper against real Bullet simulation: membership, debug drawing, contacts,
 * ray and sweep queries, and triggers. Each test fills a fresh world with boxes from the support
 * header, advances it in steps of 1/60 s and reads back transforms, the object list or what
 * callbacks recorded. Several effects appear only during a step, so the order of adding, setting
 * callbacks and stepping is part of what is tested. Callbacks capture test locals by reference, so
 * no step may run once a test body has ended.
 */
#include "tern/physics3d/Physics3DWorld.h"

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include "Physics3DTestSupport.h"
#include "tern/physics3d/Physics3DDebugDrawer.h"

namespace tern {
namespace {

using test::boxBody;
using test::boxCollider;
using test::drainPool;
using test::makeWorld;
using test::translation;

// Holds one retained world per test. TearDown gives up that reference first and then clears the
// pool, which drops the autoreleased bodies and shapes so that they do not pile up from test to
// test.
class Physics3DWorldTest : public testing::Test {
protected:
    void SetUp() override {
        world = makeWorld();
        world->retain();
    }
    void TearDown() override {
        world->release();
        drainPool();
    }
    // A static floor: a 40 x 2 x 40 box whose top is y = 0.
    Physics3DRigidBody* addFloor() {
        // Mass 0 makes the body static in Bullet. The centre sits at y = -1 with a half height of
        // 1, which puts the top at 0, so a resting object's centre height equals its own half
        // height.
        Physics3DRigidBody* floor = boxBody(Vec3(40, 2, 40), 0, Vec3(0, -1, 0));
        world->addPhysics3DObject(floor);
        return floor;
    }
    // Advances in fixed 1/60 s steps. The time is summed in floats, so run(4) makes about 240
    // steps and may differ by one; tests that need an exact count step the world themselves.
    void run(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60) world->stepSimulate(1.0f / 60);
    }

    Physics3DWorld* world = nullptr;
};

// The drawer does not exist until drawing is first enabled. Disabling keeps the object, so a
// pointer taken earlier stays the same, and enabling again hands that same drawer back to Bullet.
TEST_F(Physics3DWorldTest, DefaultsAndTheDebugDrawerComingAndGoing) {
    EXPECT_EQ(world->getGravity(), Vec3(0, -9.8f, 0));
    EXPECT_FALSE(world->isDebugDrawEnabled());
    EXPECT_EQ(world->getDebugDrawer(), nullptr);
    world->setDebugDrawEnable(true);
    Physics3DDebugDrawer* drawer = world->getDebugDrawer();
    ASSERT_NE(drawer, nullptr);
    EXPECT_TRUE(world->isDebugDrawEnabled());
    world->setDebugDrawEnable(false);
    EXPECT_FALSE(world->isDebugDrawEnabled());
    EXPECT_EQ(world->getDebugDrawer(), drawer);
    world->setDebugDrawEnable(true);
    EXPECT_EQ(world->getDynamicsWorld()->getDebugDrawer(), drawer);
    world->setGravity(Vec3(0, 0, -1));
    EXPECT_EQ(world->getGravity(), Vec3(0, 0, -1));

    Physics3DWorldDes des;
    des.debugDrawEnabled = true;
    des.gravity = Vec3(1, 2, 3);
    // This second world is used without a retain, so the pool must not be drained before its last
    // use.
    Physics3DWorld* drawing = Physics3DWorld::create(&des);
    EXPECT_TRUE(drawing->isDebugDrawEnabled());
    EXPECT_EQ(drawing->getGravity(), Vec3(1, 2, 3));
}

TEST_F(Physics3DWorldTest, ObjectsAreHeldOnceAndLeaveInOrder) {
    Physics3DRigidBody* a = boxBody(Vec3(1, 1, 1), 1, Vec3());
    Physics3DRigidBody* b = boxBody(Vec3(1, 1, 1), 1, Vec3(3, 0, 0));
    Physics3DCollider* c = boxCollider(Vec3(1, 1, 1), true);
    // The count is taken before adding, so the checks measure just the reference the world itself
    // takes. Adding a, b, a, c must yield three entries and one extra reference to a.
    const unsigned int refs = a->getReferenceCount();
    for (Physics3DObject* o : std::initializer_list<Physics3DObject*>{a, b, a, c}) world->addPhysics3DObject(o);
    EXPECT_EQ(world->getPhysicsObjects(), (std::vector<Physics3DObject*>{a, b, c}));
    EXPECT_EQ(a->getReferenceCount(), refs + 1);
    EXPECT_EQ(world->getDynamicsWorld()->getNumCollisionObjects(), 3);
    EXPECT_EQ(world->getPhysicsObject(b->getRigidBody()), b);
    EXPECT_EQ(world->getPhysicsObject(c->getGhostObject()), c);

    world->removePhysics3DObject(a);
    // Removing an object that is no longer in the world must change nothing; a second release here
    // would leave the count below refs.
    world->removePhysics3DObject(a);
    EXPECT_EQ(world->getPhysicsObjects(), (std::vector<Physics3DObject*>{b, c}));
    EXPECT_EQ(a->getReferenceCount(), refs);
    EXPECT_EQ(world->getPhysicsObject(a->getRigidBody()), nullptr);
    world->removeAllPhysics3DObjects();
    EXPECT_TRUE(world->getPhysicsObjects().empty());
    EXPECT_EQ(world->getDynamicsWorld()->getNumCollisionObjects(), 0);
    world->stepSimulate(1.0f / 60);  // nothing left: Bullet's step only
}

TEST_F(Physics3DWorldTest, TheGhostPairCallbackIsAttachedWhileAColliderIsIn) {
    // A rigid body alone must not attach the callback, which shows that it is the collider that
    // brings it in. Removal, like adding, takes effect at the following step.
    world->addPhysics3DObject(boxBody(Vec3(1, 1, 1), 1, Vec3()));
    world->stepSimulate(1.0f / 60);
    EXPECT_FALSE(world->isGhostPairCallbackAttached());
    Physics3DCollider* collider = boxCollider(Vec3(1, 1, 1), true);
    world->addPhysics3DObject(collider);
    EXPECT_FALSE(world->isGhostPairCallbackAttached());  // decided at the next step
    world->stepSimulate(1.0f / 60);
    EXPECT_TRUE(world->isGhostPairCallbackAttached());
    world->removePhysics3DObject(collider);
    world->stepSimulate(1.0f / 60);
    EXPECT_FALSE(world->isGhostPairCallbackAttached());
}

TEST_F(Physics3DWorldTest, AFallingBoxComesToRestOnTheFloor) {
    addFloor();
    Physics3DRigidBody* box = boxBody(Vec3(1, 1, 1), 1, Vec3(0, 5, 0));
    world->addPhysics3DObject(box);
    // The lower face starts 4.5 above the floor and lands after about sqrt(2 * 4.5 / 9.8) = 0.96
    // s, leaving some three seconds to settle before the speed is checked.
    run(4);
    const Mat4 at = box->getWorldTransform();
    EXPECT_NEAR(at.m[13], 0.5f, 0.02f);  // resting on its face: half its height above the floor
    EXPECT_NEAR(at.m[12], 0, 1e-3f);
    EXPECT_LT(box->getLinearVelocity().length(), 0.05f);
}

TEST_F(Physics3DWorldTest, CollisionCallbacksFollowTheObjectListsChanges) {
    Physics3DRigidBody* floor = addFloor();
    // With a half height of 0.5 the lower face lies at -0.05, already inside the floor, so the
    // first step finds a contact without any fall.
    Physics3DRigidBody* box = boxBody(Vec3(1, 1, 1), 1, Vec3(0, 0.45f, 0));
    std::vector<std::string> calls;
    box->setCollisionCallback([&](const Physics3DCollisionInfo& info) {
        calls.push_back("box");
        EXPECT_FALSE(info.collisionPointList.empty());
        // Bullet does not promise which body of a manifold comes first, so both orders are
        // accepted.
        EXPECT_TRUE((info.objA == box && info.objB == floor) || (info.objA == floor && info.objB == box));
    });
    world->addPhysics3DObject(box);
    world->stepSimulate(1.0f / 60);
    EXPECT_EQ(calls, (std::vector<std::string>{"box"}));

    // Set after the last change of the list: not seen until the list changes again.
    calls.clear();
    // Taking the floor out and putting it back changes the list while neither body has a callback.
    // The step that follows takes in that state, so the callbacks set afterwards stay silent.
    world->removePhysics3DObject(floor);
    box->setCollisionCallback(nullptr);
    world->addPhysics3DObject(floor);
    world->stepSimulate(1.0f / 60);
    floor->setCollisionCallback([&](const Physics3DCollisionInfo&) { calls.push_back("floor"); });
    box->setCollisionCallback([&](const Physics3DCollisionInfo&) { calls.push_back("box"); });
    world->stepSimulate(1.0f / 60);
    EXPECT_TRUE(calls.empty());
    // The new box starts far above the floor and touches nothing in these steps. It is there only
    // to change the list, after which both waiting callbacks are picked up.
    world->addPhysics3DObject(boxBody(Vec3(1, 1, 1), 1, Vec3(10, 10, 10)));
    world->stepSimulate(1.0f / 60);
    ASSERT_EQ(calls.size(), 2u);  // one manifold: A's callback, then B's
    world->stepSimulate(1.0f / 60);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_NE(calls[0], calls[1]);
    // The order within a pair is not fixed in advance, but it must stay the same from one step to
    // the next.
    EXPECT_EQ(calls[0], calls[2]);
}

TEST_F(Physics3DWorldTest, RaysAndSweepsFindTheClosestHit) {
    Physics3DRigidBody* floor = addFloor();
    // The box spans x from -1 to 1 and y from 0 to 2. The ray at x = 0 therefore stops at 2
    // although the floor lies below it, while the ray at x = 5 passes the box and reaches the
    // floor.
    Physics3DRigidBody* box = boxBody(Vec3(2, 2, 2), 0, Vec3(0, 1, 0));
    world->addPhysics3DObject(box);

    Physics3DWorld::HitResult hit;
    ASSERT_TRUE(world->rayCast(Vec3(0, 10, 0), Vec3(0, -10, 0), &hit));
    EXPECT_EQ(hit.hitObj, box);
    EXPECT_NEAR(hit.hitPosition.y, 2, 1e-4f);
    EXPECT_NEAR(hit.hitNormal.y, 1, 1e-4f);
    ASSERT_TRUE(world->rayCast(Vec3(5, 10, 0), Vec3(5, -10, 0), &hit));
    EXPECT_EQ(hit.hitObj, floor);
    EXPECT_NEAR(hit.hitPosition.y, 0, 1e-4f);

    // Marker values show that a miss clears hitObj and leaves position and normal as they were, so
    // callers must look at the result or hitObj before using the other two.
    hit.hitPosition = Vec3(7, 7, 7);
    hit.hitNormal = Vec3(8, 8, 8);
    EXPECT_FALSE(world->rayCast(Vec3(0, 10, 0), Vec3(0, 20, 0), &hit));
    EXPECT_EQ(hit.hitObj, nullptr);
    EXPECT_EQ(hit.hitPosition, Vec3(7, 7, 7));
    EXPECT_EQ(hit.hitNormal, Vec3(8, 8, 8));

    // A ball of radius 0.5 swept sideways at height 1.5 meets the box's side at x = -1.
    Physics3DShape* ball = Physics3DShape::createSphere(0.5f);
    ASSERT_TRUE(world->sweepShape(ball, translation(Vec3(-10, 1.5f, 0)), translation(Vec3(10, 1.5f, 0)), &hit));
    EXPECT_EQ(hit.hitObj, box);
    // The reported position is the point of contact, not the ball's centre, which is at x = -1.5
    // at that moment.
    EXPECT_NEAR(hit.hitPosition.x, -1, 1e-3f);
    EXPECT_NEAR(hit.hitNormal.x, -1, 1e-3f);
    EXPECT_FALSE(world->sweepShape(ball, translation(Vec3(-10, 5, 0)), translation(Vec3(10, 5, 0)), &hit));
    EXPECT_EQ(hit.hitObj, nullptr);
}

TEST_F(Physics3DWorldTest, TriggersReportBodiesEnteringAndLeaving) {
    Physics3DCollider* trigger = boxCollider(Vec3(2, 2, 2), true);
    trigger->setPhysicsWorld(world);
    world->addPhysics3DObject(trigger);
    Physics3DRigidBody* ball = boxBody(Vec3(0.5f, 0.5f, 0.5f), 1, Vec3(0, 5, 0));
    // Activation state 4 is Bullet's DISABLE_DEACTIVATION, which keeps the body from being put to
    // sleep during the flight.
    ball->getRigidBody()->setActivationState(4);
    world->addPhysics3DObject(ball);
    // Without gravity the body keeps its speed of 4: over 240 steps, or 4 s, it moves 16 units,
    // from y = 5 to about -11, right through the trigger's span of -1 to 1.
    world->setGravity(Vec3());
    ball->setLinearVelocity(Vec3(0, -4, 0));
    std::vector<std::string> events;
    trigger->triggerEnterCallback = [&](Physics3DObject* o) { events.push_back(o == ball ? "enter" : "enter ?"); };
    trigger->triggerExitCallback = [&](Physics3DObject* o) { events.push_back(o == ball ? "exit" : "exit ?"); };

    float enteredAt = -1;
    for (int i = 0; i < 240; ++i) {
        world->stepSimulate(1.0f / 60);
        // Records the height only after the first step that produced an event. The lower side
        // reaches y = 1 when the centre is at 1.25, and one step moves it by about 0.07, so the
        // bounds below leave some slack.
        if (enteredAt < 0 && !events.empty()) enteredAt = ball->getWorldTransform().m[13];
    }
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "exit"}));
    // It enters when the bounds meet: the ball's lower side reaches the trigger's top at y = 1.
    EXPECT_GT(enteredAt, 0.9f);
    EXPECT_LT(enteredAt, 1.5f);
    // A trigger does not stop what passes through it.
    EXPECT_LT(ball->getWorldTransform().m[13], -5.0f);
}

}  // namespace
}  // namespace tern

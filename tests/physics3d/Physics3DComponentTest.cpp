/*
 * Checks how a component ties a scene node to a physics object: before a step the node's transform
 * is copied to the body, and after it the body's transform is copied back to the node. The fixture
 * owns an entered scene with a physics world, and carry() puts a node with a component into it,
 * which also lists the component and its object in that world. Stepping the scene then drives the
 * whole cycle, while a few tests call its two halves directly. The later tests cover list order,
 * enabling, leaving the scene, and worlds that go away before their components.
 */
#include "tern/physics3d/Physics3DComponent.h"

#include <gtest/gtest.h>

#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "Physics3DTestSupport.h"
#include "tern/physics3d/Physics3DConversions.h"
#include "tern/scene/Node.h"
#include "tern/scene/Scene.h"

namespace tern {
namespace {

using test::boxBody;
using test::boxCollider;
using test::drainPool;

// True when the nine basis elements and the three origin coordinates are neither infinite nor NaN.
// NaN also fails plain comparisons, so a separate test is needed to tell it from a mere mismatch.
bool finite(const btTransform& t) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!std::isfinite(t.getBasis()[r][c])) return false;
    return std::isfinite(t.getOrigin().x()) && std::isfinite(t.getOrigin().y()) && std::isfinite(t.getOrigin().z());
}

class Physics3DComponentTest : public testing::Test {
protected:
    void SetUp() override {
        scene = Scene::createWithPhysics();
        ASSERT_NE(scene, nullptr);
        // The fixture holds its own reference until TearDown, or until a test releases the scene
        // itself.
        scene->retain();
        world = scene->getPhysics3DWorld();
        ASSERT_NE(world, nullptr);
        // Entered by hand, as no director runs here. Nodes added later enter at once, which is
        // what brings their components into the world.
        scene->onEnter();
    }
    void TearDown() override {
        // Null when a test has already released the scene, or when SetUp failed to create one.
        if (scene) {
            scene->onExit();
            scene->release();
        }
        // Drained after the scene is released, so that objects left in the pool do not last into
        // the next test.
        drainPool();
    }
    // A node under `parent` (the scene when null) carrying a component on `object`.
    Node* carry(Physics3DObject* object, Node* parent = nullptr, const Vec3& offset = Vec3(),
                Physics3DComponent** out = nullptr) {
        Node* node = Node::create();
        Physics3DComponent* component = Physics3DComponent::create(object, offset);
        // The component is attached before the node joins its parent, so entering the scene finds
        // it in place.
        node->addComponent(component);
        (parent ? parent : scene)->addChild(node);
        if (out) *out = component;
        return node;
    }

    Scene* scene = nullptr;
    Physics3DWorld* world = nullptr;
};

TEST_F(Physics3DComponentTest, ANodeFollowsItsFallingBodyWithTheOffset) {
    EXPECT_EQ(world->getGravity(), Vec3(0, -9.8f, 0));
    Physics3DRigidBody* body = boxBody(Vec3(1, 1, 1), 1, Vec3());
    Physics3DComponent* component = nullptr;
    Node* node = carry(body, nullptr, Vec3(0, 1, 0), &component);
    EXPECT_EQ(component->getName(), "___Physics3DComponent___");
    node->setPosition3D(Vec3(2, 5, 0));
    ASSERT_EQ(world->getPhysicsObjects().size(), 1u);
    EXPECT_EQ(body->getPhysicsWorld(), world);

    // Called directly to see the node-to-body half without a step: node height 5 less offset 1
    // gives 4.
    component->preSimulate();
    EXPECT_EQ(body->getWorldTransform().m[13], 4.0f);  // the node less the offset
    // Half a second of free fall from 4 is about 1.2 units, so the body ends well below the limit
    // of 3.8.
    for (int i = 0; i < 30; ++i) scene->stepPhysicsAndNavigation(1.0f / 60);
    const Mat4 at = body->getWorldTransform();
    EXPECT_LT(at.m[13], 3.8f);
    // The offset has no x part, so x is copied exactly, whereas y has the offset of 1 added back
    // and is compared with a tolerance.
    EXPECT_EQ(node->getPosition3D().x, at.m[12]);
    EXPECT_NEAR(node->getPosition3D().y, at.m[13] + 1, 1e-5f);
}

TEST_F(Physics3DComponentTest, SyncFlagsChooseTheDirections) {
    const struct {
        Physics3DComponent::PhysicsSyncFlag flag;
        bool nodeMovesBody, bodyMovesNode;
    } cases[] = {
        {Physics3DComponent::NODE_TO_PHYSICS, true, false},
        {Physics3DComponent::PHYSICS_TO_NODE, false, true},
        {Physics3DComponent::NODE_AND_PHYSICS, true, true},
        {Physics3DComponent::NONE, false, false},
    };
    // The node starts at (5, 10, 0) and the body at (0, 20, 0). Gravity does not act along x, so
    // the body reaches x = 5 only if the node was copied to it. The node leaves y = 10 only if the
    // body was copied back, be it from near 20 or from just under 10 when both directions are on.
    for (const auto& c : cases) {
        Physics3DRigidBody* body = boxBody(Vec3(1, 1, 1), 1, Vec3(0, 20, 0));
        Physics3DComponent* component = nullptr;
        Node* node = carry(body, nullptr, Vec3(), &component);
        component->setSyncFlag(c.flag);
        node->setPosition3D(Vec3(5, 10, 0));
        scene->stepPhysicsAndNavigation(1.0f / 60);
        EXPECT_EQ(std::abs(body->getWorldTransform().m[12] - 5) < 1e-4f, c.nodeMovesBody) << c.flag;
        EXPECT_EQ(node->getPosition3D().y != 10, c.bodyMovesNode) << c.flag;
        // Takes the body out before the next case, whose body is created at the same place and
        // would otherwise collide with it.
        node->removeFromParent();
    }
}

TEST_F(Physics3DComponentTest, NodeScaleNeverReachesBullet) {
    Physics3DRigidBody* body = boxBody(Vec3(1, 1, 1), 1, Vec3());
    Node* node = carry(body);
    node->setPosition3D(Vec3(1, 2, 3));
    node->setScale(2);
    scene->stepPhysicsAndNavigation(1.0f / 60);
    const btMatrix3x3& basis = body->getRigidBody()->getWorldTransform().getBasis();
    // Each column of a pure rotation has length 1. Had the node's scale of 2 been passed on, the
    // lengths would be 2.
    for (int column = 0; column < 3; ++column) EXPECT_NEAR(basis.getColumn(column).length(), 1, 1e-5f) << column;
    // Copying the body back must not wipe the scale that was left out on the way in.
    EXPECT_EQ(node->getScale(), 2);

    // Scaled to nothing: no direction to take, so the body stays where it was and stays finite.
    const btTransform before = body->getRigidBody()->getWorldTransform();
    for (float scale : {0.0f, NAN}) {
        node->setScale(scale);
        // Without velocity or gravity the step itself cannot move the body, so a changed origin
        // could only come from the node's unusable scale.
        body->getRigidBody()->setLinearVelocity(btVector3(0, 0, 0));
        world->setGravity(Vec3());
        scene->stepPhysicsAndNavigation(1.0f / 60);
        EXPECT_TRUE(finite(body->getRigidBody()->getWorldTransform())) << scale;
        EXPECT_EQ(body->getRigidBody()->getWorldTransform().getOrigin(), before.getOrigin()) << scale;
    }
    // A parent scaled to nothing leaves its child where it was.
    Physics3DRigidBody* childBody = boxBody(Vec3(1, 1, 1), 1, Vec3());
    Node* parent = Node::create();
    scene->addChild(parent);
    Node* child = carry(childBody, parent);
    child->setPosition3D(Vec3(1, 1, 1));
    // A zero scale has no inverse, so the child's world position cannot be turned back into one
    // relative to this parent.
    parent->setScale(0);
    scene->stepPhysicsAndNavigation(1.0f / 60);
    EXPECT_EQ(child->getPosition3D(), Vec3(1, 1, 1));
}

TEST_F(Physics3DComponentTest, ComponentsOfAncestorsComeAfterTheirDescendants) {
    // The component that joins last stands at the front. When the parent enters first, the child
    // joins after it and leads. When the child is listed by hand beforehand, the parent joins
    // later and leads, and the child's own entry with the scene neither moves it nor lists it
    // twice.
    for (bool parentFirst : {true, false}) {
        Node* parent = Node::create();
        Node* child = Node::create();
        Physics3DComponent* parentComponent = Physics3DComponent::create(boxBody(Vec3(1, 1, 1), 1, Vec3()));
        Physics3DComponent* childComponent = Physics3DComponent::create(boxBody(Vec3(1, 1, 1), 1, Vec3()));
        parent->addComponent(parentComponent);
        child->addComponent(childComponent);
        if (parentFirst) {
            scene->addChild(parent);
            parent->addChild(child);
        } else {
            parent->addChild(child);  // enters first: the parent's own enter runs its components first
            childComponent->addToPhysicsWorld(world);
            scene->addChild(parent);
        }
        const std::vector<Physics3DComponent*> expected =
            parentFirst ? std::vector<Physics3DComponent*>{childComponent, parentComponent}
                        : std::vector<Physics3DComponent*>{parentComponent, childComponent};
        EXPECT_EQ(world->getPhysicsComponents(), expected) << parentFirst;
        // Removing the parent takes the child's component out as well, which leaves the world
        // empty for the second round.
        parent->removeFromParent();
        EXPECT_TRUE(world->getPhysicsComponents().empty());
    }
}

TEST_F(Physics3DComponentTest, EnablingPutsTheObjectBackAndExitTakesItOut) {
    Physics3DCollider* collider = boxCollider(Vec3(1, 1, 1), true);
    Physics3DComponent* component = nullptr;
    Node* node = carry(collider, nullptr, Vec3(), &component);
    node->setPosition3D(Vec3(3, 0, 0));
    // A trigger collider follows its node in the same way as a rigid body does.
    scene->stepPhysicsAndNavigation(1.0f / 60);
    EXPECT_EQ(collider->getWorldTransform().m[12], 3.0f);

    // Disabling takes the object out of the world's list, though the node stays in the scene.
    component->setEnabled(false);
    EXPECT_TRUE(world->getPhysicsObjects().empty());
    component->setEnabled(true);
    EXPECT_EQ(world->getPhysicsObjects().size(), 1u);

    // Keeps the node, and with it the component, alive for the checks after its parent lets go.
    node->retain();
    node->removeFromParent();
    EXPECT_FALSE(component->isEnabled());
    EXPECT_TRUE(world->getPhysicsObjects().empty());
    EXPECT_TRUE(world->getPhysicsComponents().empty());
    EXPECT_EQ(collider->getPhysicsWorld(), world);  // still recorded
    node->release();
}

TEST_F(Physics3DComponentTest, ASceneWithoutAWorldLeavesTheComponentAlone) {
    Scene* plain = Scene::create();
    // The scene is running, so the node does enter. What is lacking is only a world to join.
    plain->onEnter();
    Physics3DRigidBody* body = boxBody(Vec3(1, 1, 1), 1, Vec3());
    Node* node = Node::create();
    Physics3DComponent* component = Physics3DComponent::create(body);
    node->addComponent(component);
    plain->addChild(node);
    EXPECT_EQ(body->getPhysicsWorld(), nullptr);
    plain->removeChild(node);
    EXPECT_FALSE(component->isEnabled());
    plain->onExit();
}

TEST_F(Physics3DComponentTest, TearingDownTheWorldLeavesLiveComponentsHarmless) {
    // One component listed in a world of its own, one that left the scene's world: both worlds go
    // while the components live on.
    Physics3DWorld* own = test::makeWorld();
    own->retain();
    Node* listedNode = Node::create();
    // The nodes are retained so that their components outlive both worlds and the pool drain
    // below.
    listedNode->retain();
    Physics3DComponent* listed = Physics3DComponent::create(boxBody(Vec3(1, 1, 1), 1, Vec3()));
    listedNode->addComponent(listed);
    listed->addToPhysicsWorld(own);
    ASSERT_EQ(own->getPhysicsComponents().size(), 1u);

    Physics3DComponent* exited = nullptr;
    Physics3DRigidBody* exitedBody = boxBody(Vec3(1, 1, 1), 1, Vec3());
    exitedBody->retain();
    Node* exitedNode = carry(exitedBody, nullptr, Vec3(), &exited);
    exitedNode->retain();
    exitedNode->removeFromParent();  // out of the lists; its body still records the world

    own->release();
    scene->onExit();
    scene->release();
    // Tells TearDown that the scene is already gone.
    scene = nullptr;
    // References still waiting in the pool go here, so the checks below run after both worlds have
    // been destroyed.
    drainPool();

    // The two cases are cut off differently. The component still listed loses its object, while
    // the body of the one that had left loses only its recorded world.
    EXPECT_EQ(listed->getPhysics3DObject(), nullptr);
    EXPECT_EQ(exitedBody->getPhysicsWorld(), nullptr);
    exited->setEnabled(true);  // must not reach the world that went
    exited->setEnabled(false);
    listed->setEnabled(false);
    listedNode->setPosition3D(Vec3(1, 2, 3));
    // With no object to copy to or from, both halves of the cycle must leave the node where it was
    // placed.
    listed->preSimulate();
    listed->postSimulate();
    EXPECT_EQ(listedNode->getPosition3D(), Vec3(1, 2, 3));
    listedNode->release();
    exitedNode->release();
    exitedBody->release();
}

}  // namespace
}  // namespace tern

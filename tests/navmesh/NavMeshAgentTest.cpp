/*
 * Exercises a navigation-mesh agent alone and inside a live crowd: joining and leaving, walking to
 * a target, pausing, turning its node, crossing an off-mesh connection and losing its mesh. The
 * scene tests put a component on a node with place(), advance frames with step(), then compare
 * three views of the same agent: the node's transform, the agent's own getters and the mesh's
 * agent table or crowd entry. Registration follows the node's entry into and exit from the scene,
 * so an agent id is valid only between the two.
 */
#include "tern/navmesh/NavMeshAgent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <DetourCrowd.h>

#include "NavMeshTestSupport.h"
#include "tern/math/Mat4.h"
#include "tern/navmesh/NavMeshObstacle.h"

namespace tern {
namespace {

using test::NavMeshSceneTest;

// Goes through a matrix, so the result shows the rotation as a transform applies it. It is a pure
// rotation only if q has unit length, which the orientation test checks before calling this.
Vec3 rotated(const Quaternion& q, const Vec3& v) {
    Mat4 m;
    Mat4::createRotation(q, &m);
    Vec3 out;
    m.transformVector(v, &out);
    return out;
}

TEST(NavMeshAgent, ParametersStateAndNameWithoutACrowd) {
    const NavMeshAgentParam param;
    EXPECT_EQ(param.radius, 0.6f);
    EXPECT_EQ(param.height, 2.0f);
    EXPECT_EQ(param.maxAcceleration, 8.0f);
    EXPECT_EQ(param.maxSpeed, 3.5f);
    // The two ranges are multiples of the default radius: 0.6 * 12 = 7.2 here and 0.6 * 30 = 18 on
    // the next line.
    EXPECT_FLOAT_EQ(param.collisionQueryRange, 7.2f);
    EXPECT_FLOAT_EQ(param.pathOptimizationRange, 18.0f);
    EXPECT_EQ(param.separationWeight, 2.0f);
    EXPECT_EQ(param.updateFlags, 27);
    EXPECT_EQ(param.obstacleAvoidanceType, 3);
    EXPECT_EQ(param.queryFilterType, 0);

    NavMeshAgent* agent = NavMeshAgent::create(param);
    EXPECT_EQ(agent->getName(), "___NavMeshAgentComponent___");
    // A new radius does not rescale the ranges derived from the default one: they stay at 7.2 and
    // 18 instead of becoming 24 and 60.
    agent->setRadius(2.0f);
    EXPECT_EQ(agent->getRadius(), 2.0f);
    EXPECT_FLOAT_EQ(agent->getParam().collisionQueryRange, 7.2f);
    EXPECT_FLOAT_EQ(agent->getParam().pathOptimizationRange, 18.0f);

    // Pause and stop only stop a moving agent, resume only restarts a stopped one.
    const struct {
        // Each row names a call, the state to start from and the state expected afterwards, where
        // 1 is moving and 0 is standing.
        void (NavMeshAgent::*call)();
        uint8_t before, after;
    } cases[] = {
        {&NavMeshAgent::pause, 1, 0},  {&NavMeshAgent::pause, 0, 0},  {&NavMeshAgent::stop, 1, 0},
        {&NavMeshAgent::resume, 0, 1}, {&NavMeshAgent::resume, 1, 1},
    };
    for (const auto& c : cases) {
        // The starting state is reached through the public calls, whatever state the previous row
        // left behind. This relies on pause() and resume() being harmless when repeated, which the
        // second and the last row check.
        if (c.before == 0)
            agent->pause();
        else
            agent->resume();
        (agent->*c.call)();
        EXPECT_EQ(agent->getState(), c.after);
    }

    // With no crowd to ask, the getters have to answer with zero vectors.
    EXPECT_EQ(agent->getVelocity(), Vec3());
    EXPECT_EQ(agent->getCurrentVelocity(), Vec3());
    const OffMeshLinkData link = agent->getCurrentOffMeshLinkData();
    EXPECT_EQ(link.startPosition, Vec3());
    EXPECT_EQ(link.endPosition, Vec3());
    agent->onExit();  // never registered: nothing happens
    EXPECT_EQ(agent->getAgentId(), -1);
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST_F(NavMeshSceneTest, AgentJoinsTheCrowdOnceAndLeavesItOnExit) {
    NavMeshAgent* agent = NavMeshAgent::create(NavMeshAgentParam());
    Node* node = place(agent, Vec3(4, 0, 4));
    ASSERT_NE(agent->getAgentId(), -1);
    EXPECT_EQ(mesh->getAgents()[0], agent);
    EXPECT_EQ(agent->getNavMeshQuery(), mesh->getNavMeshQuery());

    const int id = agent->getAgentId();
    // Entering a second time while registered must keep the id and must not take a second slot in
    // the table.
    agent->onEnter();
    EXPECT_EQ(agent->getAgentId(), id);
    EXPECT_EQ(std::count(mesh->getAgents().begin(), mesh->getAgents().end(), agent), 1);

    node->removeFromParent();
    EXPECT_EQ(agent->getAgentId(), -1);
    EXPECT_EQ(mesh->getAgents()[0], nullptr);
    // The crowd's slot outlives the agent and is only marked inactive, so it can still be looked
    // up by the id saved before the removal.
    EXPECT_FALSE(mesh->getCrowd()->getAgent(id)->active);
}

TEST_F(NavMeshSceneTest, TheTableHoldsAsManyAgentsAsTheCrowd) {
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 129; ++i) {
        agents.push_back(NavMeshAgent::create(NavMeshAgentParam()));
        // Spreads the agents over a grid of 12 columns, 2 units apart, so that none share a spot.
        // Agent 128 lands in column 8, row 10, at (17, 0, 21).
        place(agents.back(), Vec3(1.0f + float(i % 12) * 2, 0, 1.0f + float(i / 12) * 2));
    }
    for (int i = 0; i < 128; ++i) EXPECT_NE(agents[size_t(i)]->getAgentId(), -1) << i;
    // The agent beyond the table's 128 slots gets no id, and the count below shows that no slot
    // was left empty or cleared for it.
    EXPECT_EQ(agents[128]->getAgentId(), -1);
    EXPECT_EQ(std::count(mesh->getAgents().begin(), mesh->getAgents().end(), nullptr), 0);
}

// Walks an agent from (4, 0, 4) to (24, 0, 4), with or without an obstacle across the way.
TEST_F(NavMeshSceneTest, AgentReachesItsTargetAndGoesRoundAnObstacle) {
    // The free run comes first and shows that the agent keeps to the straight line by itself, so
    // the detour in the second run can only come from the obstacle.
    for (bool blocked : {false, true}) {
        NavMeshObstacle* obstacle = NavMeshObstacle::create(1.5f, 2.0f);
        // The obstacle's centre lies exactly on the line z = 4, halfway along it. In the free run
        // the obstacle is created but never enters the scene.
        Node* obstacleNode = blocked ? place(obstacle, Vec3(14, 0, 4)) : nullptr;
        NavMeshAgent* agent = NavMeshAgent::create(NavMeshAgentParam());
        Node* node = place(agent, Vec3(4, 0, 4));
        step(10);  // the tile cache cuts the obstacle in

        std::vector<float> times;
        // The callback writes into a vector that lives for one round only, so the agent has to
        // leave the scene before the round ends.
        agent->move(Vec3(24, 0, 4), [&times](NavMeshAgent*, float t) { times.push_back(t); });
        float widest = 0;
        // Starts above any distance the walk can have, so the first sample replaces it.
        float closestToObstacle = 100;
        // The target takes the node's own height, so only the horizontal distance counts. The
        // limit of 600 steps turns an agent that gets stuck into a failed check below instead of
        // an endless loop.
        for (int i = 0; i < 600 && node->getPosition3D().distance(Vec3(24, node->getPosition3D().y, 4)) > 0.3f; ++i) {
            step(1);
            const Vec3 p = node->getPosition3D();
            widest = std::max(widest, std::abs(p.z - 4));
            closestToObstacle = std::min(closestToObstacle, Vec2(p.x, p.z).distance(Vec2(14, 4)));
        }
        const Vec3 end = node->getPosition3D();
        EXPECT_NEAR(end.x, 24, 0.3f) << "blocked " << blocked;
        EXPECT_NEAR(end.z, 4, 0.3f) << "blocked " << blocked;
        if (blocked) {
            // The obstacle reaches 1.5 to either side of the line, so passing it means straying
            // further than that.
            EXPECT_GT(widest, 1.5f);
            EXPECT_GT(closestToObstacle, 1.5f);
        } else {
            EXPECT_LT(widest, 0.2f);
        }
        // Called every step; the step that hands the move over still gets the time before it.
        ASSERT_GE(times.size(), 3u);
        // The agent had been in the crowd for 10 steps before move(), so the first time is above
        // zero. The second is smaller because the count starts over with the move, and the third
        // grows again.
        EXPECT_GT(times[0], 0);
        EXPECT_LT(times[1], times[0]);
        EXPECT_GT(times[2], times[1]);

        node->removeFromParent();
        if (obstacleNode) obstacleNode->removeFromParent();
        step(10);
    }
}

TEST_F(NavMeshSceneTest, APausedAgentStandsStillAndIsNotCalledBack) {
    NavMeshAgent* agent = NavMeshAgent::create(NavMeshAgentParam());
    Node* node = place(agent, Vec3(4, 0, 4));
    int calls = 0;
    agent->move(Vec3(24, 0, 4), [&calls](NavMeshAgent*, float) { calls++; });
    step(20);
    agent->pause();
    // Two more steps let the pause take effect before the reference position is taken, since the
    // comparison below is exact.
    step(2);
    const Vec3 stopped = node->getPosition3D();
    const int callsWhenStopped = calls;
    step(20);
    EXPECT_EQ(agent->getState(), 0);
    EXPECT_EQ(node->getPosition3D(), stopped);
    EXPECT_EQ(calls, callsWhenStopped);
    // Shows that the agent had covered more than one unit before the pause, so standing still
    // afterwards means something.
    EXPECT_GT(stopped.x, 5);

    // No new move() is given: the agent has to go on towards the target it had before the pause.
    agent->resume();
    step(20);
    EXPECT_GT(node->getPosition3D().x, stopped.x + 1);
}

TEST_F(NavMeshSceneTest, AutoOrientationTurnsTheReferenceAxisOntoTheVelocity) {
    NavMeshAgent* agent = NavMeshAgent::create(NavMeshAgentParam());
    Node* node = place(agent, Vec3(4, 0, 4));
    // The editable crowd entry lets the test set a velocity directly. No step runs in between, so
    // the crowd cannot overwrite it before postUpdate() reads it.
    dtCrowdAgent* crowdAgent = mesh->getCrowd()->getEditableAgent(agent->getAgentId());
    ASSERT_NE(crowdAgent, nullptr);
    const struct {
        const char* name;
        Vec3 velocity;
        Vec3 heading;  // where the reference axis ends; zero: the rotation is left as it was
    } cases[] = {
        {"along x", Vec3(1, 0, 0), Vec3(1, 0, 0)},
        {"slow", Vec3(0.2f, 0.1f, -0.3f), Vec3()},
        {"along the reference axis", Vec3(0, 0, 2), Vec3(0, 0, 1)},
        {"against the reference axis", Vec3(0, 0, -1), Vec3(0, 0, -1)},
        {"slanted", Vec3(-2, 0, 2), Vec3(-0.70710678f, 0, 0.70710678f)},
    };
    for (const auto& c : cases) {
        // A unit quaternion, 0.01 + 0.04 + 0.09 + 0.86 = 1, that is not the identity. A turn built
        // on top of the old rotation, instead of replacing it, would miss the expected heading.
        const Quaternion before(0.1f, 0.2f, 0.3f, 0.927362f);
        node->setRotationQuat(before);
        crowdAgent->vel[0] = c.velocity.x;
        crowdAgent->vel[1] = c.velocity.y;
        crowdAgent->vel[2] = c.velocity.z;
        agent->postUpdate(0);
        const Quaternion q = node->getRotationQuat();
        // Velocities along and against the reference axis have a zero cross product with it, and
        // normalising that would give NaN.
        for (float v : {q.x, q.y, q.z, q.w}) ASSERT_TRUE(std::isfinite(v)) << c.name;
        // The slow row has a speed of about 0.37, the square root of 0.14, too little to give a
        // heading, so the rotation must come through bit for bit.
        if (c.heading == Vec3()) {
            EXPECT_EQ(q.x, before.x) << c.name;
            EXPECT_EQ(q.w, before.w) << c.name;
            continue;
        }
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-5f) << c.name;
        // The reference axis is +z. The slanted row turns it to (-2, 0, 2) / 2.828, which is
        // (-0.7071, 0, 0.7071).
        const Vec3 heading = rotated(q, Vec3::UNIT_Z);
        EXPECT_NEAR(heading.x, c.heading.x, 1e-5f) << c.name;
        EXPECT_NEAR(heading.y, c.heading.y, 1e-5f) << c.name;
        EXPECT_NEAR(heading.z, c.heading.z, 1e-5f) << c.name;
    }
    // Along x about +y by 90 degrees.
    crowdAgent->vel[0] = 1;
    crowdAgent->vel[1] = crowdAgent->vel[2] = 0;
    agent->postUpdate(0);
    // A turn by 90 degrees about y has the quaternion (0, sin 45, 0, cos 45), hence the square
    // root of one half in both y and w.
    EXPECT_NEAR(node->getRotationQuat().y, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(node->getRotationQuat().w, std::sqrt(0.5f), 1e-6f);
    // The node lands where the crowd agent is, in its parent's coordinates.
    EXPECT_EQ(node->getPosition3D(), Vec3(crowdAgent->npos[0], crowdAgent->npos[1], crowdAgent->npos[2]));
}

TEST_F(NavMeshSceneTest, AnAgentCanCarryItselfAcrossAConnection) {
    NavMeshAgent* agent = NavMeshAgent::create(NavMeshAgentParam());
    Node* node = place(agent, Vec3(6, 0, 15));
    OffMeshLinkData link;
    // Runs during the steps below. Automatic traversal is switched off from inside the callback,
    // on the first call that finds the agent on the link, and the end points are copied out for
    // use after the loop.
    agent->move(Vec3(15, 2, 15), [&link](NavMeshAgent* a, float) {
        if (a->isOnOffMeshLink()) {
            a->setAutoTraverseOffMeshLink(false);
            link = a->getCurrentOffMeshLinkData();
        }
    });
    // Bounded for the same reason as the walk above: an agent that never gets to the link fails
    // the assertion after 300 steps.
    int frames = 0;
    while (!agent->isOnOffMeshLink() && frames++ < 300) step(1);
    ASSERT_TRUE(agent->isOnOffMeshLink());
    step(30);  // left at the link by the crowd
    EXPECT_TRUE(agent->isOnOffMeshLink());
    EXPECT_NEAR(link.startPosition.x, 10, 0.01f);
    EXPECT_NEAR(link.endPosition.x, 13.5f, 0.01f);
    EXPECT_NEAR(link.endPosition.y, 2, 0.3f);

    // The test does the crossing itself by moving the node to the far end, then reports it as
    // done. The agent must then walk on to (15, 2, 15) without another move().
    node->setPosition3D(link.endPosition);
    agent->completeOffMeshLink();
    for (int i = 0; i < 300 && node->getPosition3D().distance(Vec3(15, node->getPosition3D().y, 15)) > 0.3f; ++i)
        step(1);
    EXPECT_NEAR(node->getPosition3D().x, 15, 0.3f);
    EXPECT_NEAR(node->getPosition3D().y, 2, 0.3f);
    EXPECT_FALSE(agent->isOnOffMeshLink());
}

TEST_F(NavMeshSceneTest, AgentsAndObstaclesForgetAMeshThatGoes) {
    NavMeshAgent* agent = NavMeshAgent::create(NavMeshAgentParam());
    NavMeshObstacle* obstacle = NavMeshObstacle::create(1, 2);
    Node* agentNode = place(agent, Vec3(4, 0, 4));
    Node* obstacleNode = place(obstacle, Vec3(20, 0, 20));
    // The nodes are taken out of the scene further down and looked at afterwards, so the test
    // holds its own references to them.
    agentNode->retain();
    obstacleNode->retain();
    agentNode->removeFromParentAndCleanup(false);  // leaves the mesh the normal way first
    scene->addChild(agentNode);

    // The mesh goes away once all its holders let go: first the scene, then the test's reference,
    // then whatever the autorelease pool still has. The member is cleared so that it does not keep
    // a dangling pointer.
    scene->setNavMesh(nullptr);
    mesh->release();
    mesh = nullptr;
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(agent->getCrowd(), nullptr);
    EXPECT_EQ(agent->getNavMeshQuery(), nullptr);
    EXPECT_EQ(agent->getAgentId(), -1);
    EXPECT_EQ(obstacle->getTileCache(), nullptr);
    EXPECT_EQ(obstacle->getObstacleId(), NavMeshObstacle::INVALID_ID);
    // Updates may still arrive while there is no mesh, and they have to return without reaching
    // for a crowd or a tile cache.
    agent->preUpdate(0.1f);
    agent->postUpdate(0.1f);
    obstacle->preUpdate(0.1f);
    obstacle->postUpdate(0.1f);

    // A new mesh takes them in again when they come back.
    mesh = test::loadFixture();
    scene->setNavMesh(mesh);
    // Both nodes leave and enter again, because entering the scene is what registers a component
    // with the scene's current mesh.
    agentNode->removeFromParent();
    obstacleNode->removeFromParent();
    scene->addChild(agentNode);
    scene->addChild(obstacleNode);
    EXPECT_EQ(agent->getCrowd(), mesh->getCrowd());
    EXPECT_EQ(obstacle->getTileCache(), mesh->getTileCache());
    // Balances the two retain() calls at the top. The scene still holds the nodes.
    agentNode->release();
    obstacleNode->release();
}

}  // namespace
}  // namespace tern

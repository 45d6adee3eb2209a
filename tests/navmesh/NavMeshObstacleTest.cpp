/*
 * Checks that an obstacle component and its cylinder in Detour's tile cache stay in step. Entering
 * the scene adds the cylinder, a change of position or size replaces it under a new reference, and
 * leaving removes it. The tile cache works through such requests over several updates, so the
 * tests step a few frames before they look at the result.
 */
#include "tern/navmesh/NavMeshObstacle.h"

#include <gtest/gtest.h>

#include <DetourTileCache.h>

#include "NavMeshTestSupport.h"

namespace tern {
namespace {

using test::NavMeshSceneTest;

TEST(NavMeshObstacle, NewObstacleKeepsItsSizeAndIsInNoTileCache) {
    NavMeshObstacle* obstacle = NavMeshObstacle::create(1.5f, 3.0f);
    EXPECT_EQ(obstacle->getName(), "___NavMeshObstacleComponent___");
    EXPECT_EQ(obstacle->getRadius(), 1.5f);
    EXPECT_EQ(obstacle->getHeight(), 3.0f);
    EXPECT_EQ(obstacle->getObstacleId(), NavMeshObstacle::INVALID_ID);
    // Leaving and updating must both cope with an obstacle that has no tile cache.
    obstacle->onExit();  // never registered: nothing happens
    obstacle->preUpdate(0.1f);
    obstacle->postUpdate(0.1f);
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// Adds an obstacle at (20, 0, 20) to the scene fixture. Tests call placeObstacle() first, as
// obstacle and node are null until then.
class NavMeshObstacleSceneTest : public NavMeshSceneTest {
protected:
    // Looks the cylinder up afresh on each call, because a replaced obstacle has a new reference
    // and the old one no longer resolves.
    const dtTileCacheObstacle* cached() { return mesh->getTileCache()->getObstacleByRef(obstacle->getObstacleId()); }

    NavMeshObstacle* obstacle = nullptr;
    Node* node = nullptr;
    void placeObstacle() {
        obstacle = NavMeshObstacle::create(1.0f, 2.0f);
        node = place(obstacle, Vec3(20, 0, 20));
        step(5);
    }
};

TEST_F(NavMeshObstacleSceneTest, RegistersOnceAndLeavesOnExit) {
    placeObstacle();
    ASSERT_NE(cached(), nullptr);
    EXPECT_EQ(cached()->cylinder.pos[0], 20);
    EXPECT_EQ(mesh->getObstacles()[0], obstacle);

    // Saved now because leaving the scene resets the component's own id, and the last check needs
    // the old one.
    const uint32_t id = obstacle->getObstacleId();
    obstacle->onEnter();
    EXPECT_EQ(obstacle->getObstacleId(), id);
    EXPECT_EQ(std::count(mesh->getObstacles().begin(), mesh->getObstacles().end(), obstacle), 1);

    node->removeFromParent();
    EXPECT_EQ(obstacle->getObstacleId(), NavMeshObstacle::INVALID_ID);
    EXPECT_EQ(mesh->getObstacles()[0], nullptr);
    // Removal is only requested on exit. The old reference stops resolving once the tile cache has
    // handled the request.
    step(5);
    EXPECT_EQ(mesh->getTileCache()->getObstacleByRef(id), nullptr);
}

TEST_F(NavMeshObstacleSceneTest, ChangesReplaceTheObstacleAndNothingElseDoes) {
    placeObstacle();
    const struct {
        const char* name;
        // Lambdas without captures convert to plain function pointers, so each row can carry its
        // own change.
        void (*change)(Node*, NavMeshObstacle*);
        bool replaced;
    } cases[] = {
        {"nothing", [](Node*, NavMeshObstacle*) {}, false},
        {"moved along x", [](Node* n, NavMeshObstacle*) { n->setPosition3D(n->getPosition3D() + Vec3(0.5f, 0, 0)); },
         true},
        {"same radius", [](Node*, NavMeshObstacle* o) { o->setRadius(o->getRadius()); }, false},
        {"new radius", [](Node*, NavMeshObstacle* o) { o->setRadius(1.25f); }, true},
        {"new height", [](Node*, NavMeshObstacle* o) { o->setHeight(3.0f); }, true},
    };
    // The rows act on the same obstacle one after another, so order matters: "same radius" still
    // sees 1.0, and the size checked after the loop is what the last two rows left.
    for (const auto& c : cases) {
        const uint32_t before = obstacle->getObstacleId();
        c.change(node, obstacle);
        // One step is enough for a replacement to show as a new id. The five steps after the check
        // let the tile cache finish it.
        step(1);
        EXPECT_EQ(obstacle->getObstacleId() != before, c.replaced) << c.name;
        step(5);
        // The node sits where the obstacle is, and the obstacle's size is the tile cache's.
        ASSERT_NE(cached(), nullptr) << c.name;
        EXPECT_EQ(node->getPosition3D(),
                  Vec3(cached()->cylinder.pos[0], cached()->cylinder.pos[1], cached()->cylinder.pos[2]))
            << c.name;
        EXPECT_EQ(obstacle->getRadius(), cached()->cylinder.radius) << c.name;
        EXPECT_EQ(obstacle->getHeight(), cached()->cylinder.height) << c.name;
    }
    EXPECT_EQ(obstacle->getRadius(), 1.25f);
    EXPECT_EQ(obstacle->getHeight(), 3.0f);
}

TEST_F(NavMeshObstacleSceneTest, PathsGoRoundIt) {
    std::vector<Vec3> before;
    // Taken before the obstacle exists, to prove that the way is straight along z = 20 without it.
    mesh->findPath(Vec3(4, 0, 20), Vec3(26, 0, 20), before);
    placeObstacle();
    node->setPosition3D(Vec3(20, 0, 21));  // across the way; replaced and cut in over the next steps
    step(10);
    std::vector<Vec3> after;
    mesh->findPath(Vec3(4, 0, 20), Vec3(26, 0, 20), after);
    for (const Vec3& p : before) EXPECT_NEAR(p.z, 20, 0.01f);
    // The obstacle's edge just touches the old line: (20, 20) is exactly 1.0 from its centre at
    // (20, 21). An unchanged path could therefore not stay further than 1.0 away all along.
    for (const Vec3& p : after) EXPECT_GT(Vec2(p.x, p.z).distance(Vec2(20, 21)), 1.0f) << p.x << "," << p.z;
}

}  // namespace
}  // namespace tern

// Headless: the collision tiles of the walls and the A* search over them.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/elements/DefaultElementLayer.h"
#include "game/elements/StaticPieces.h"
#include "game/world/Graph.h"
#include "game/world/PathFinder.h"
#include "support/game/EmptyWorld.h"
#include "support/game/HeadlessDirector.h"

namespace {

// A world of a given size whose only content is its walls.
class WallWorld : public game::test::EmptyWorld {
public:
    WallWorld(float width, float height) : _size(width, height) {}
    // Takes two opposite corners and stores them as origin and size, so (128, 128, 192, 192)
    // becomes a 64 by 64 wall. The wall gets no body here: a test creates that itself before the
    // graph reads the walls.
    void addWall(float x0, float y0, float x1, float y1) {
        WallElement* wall = WallElement::createWallWithProperties({{"x", tern::Value(x0)},
                                                                   {"y", tern::Value(y0)},
                                                                   {"width", tern::Value(x1 - x0)},
                                                                   {"height", tern::Value(y1 - y0)}});
        _walls.pushBack(wall);
    }
    void clearWalls() { _walls.clear(); }

    // Looks at the first type alone, which is why callers can pass {} for the other four. The list
    // is returned by value but holds the same element pointers, so a body created through it
    // belongs to the stored wall.
    tern::Vector<StaticElement*> getStaticElementListByType(GameElementType t1, GameElementType, GameElementType,
                                                            GameElementType, GameElementType) override {
        return t1 == ELEMENT_WALL ? _walls : tern::Vector<StaticElement*>();
    }
    tern::Size getSize() override { return _size; }

private:
    tern::Size _size;
    tern::Vector<StaticElement*> _walls;
};

// Looks at columns 0 to 5 only, that is x from 0 to 384; a mark further right would go unnoticed,
// so the walls under test must stay left of that.
std::vector<int> markedColumns(Graph* graph, int row) {
    std::vector<int> columns;
    for (int c = 0; c < 6; ++c) {
        if (!graph->hasEmptySpaceAt(c, row)) columns.push_back(c);
    }
    return columns;
}

}  // namespace

TEST(Graph, EmptyGridReadsOutsideTheIndexRangeAsBlocked) {
    game::test::headlessDirector();
    WallWorld world(640, 384);  // 10 x 6 tiles
    Graph* graph = Graph::createWithWorld(&world);
    EXPECT_EQ(graph->getCollisionByIndex(10, 3), 0);  // right of the map: no entry, empty
    // Unlike the column just past the right edge, a negative column counts as blocked, and so does
    // a row far beyond the map.
    EXPECT_EQ(graph->getCollisionByIndex(-1, 3), 1);
    EXPECT_EQ(graph->getCollisionByIndex(3, 10000), 1);
    // With 64-point tiles, -10 / 64 truncates to column 0, while -70 / 64 is about -1.09 and
    // truncates to column -1, which reads as blocked. Both points lie in row 1.
    tern::Vec2 justLeft(-10, 100), tileOut(-70, 100);
    EXPECT_FALSE(graph->hasCollision(justLeft));  // truncates to column 0
    EXPECT_TRUE(graph->hasCollision(tileOut));
}

TEST(Graph, AWallMarksTheTilesItCoversMoreThanHalf) {
    game::test::headlessDirector();
    struct Case {
        float x0, x1;
        std::vector<int> columns;
    };
    // Column 1 spans x 64 to 128 and column 2 spans 128 to 192. 96..160 covers exactly 32 points
    // of each, and the tie goes to column 1 alone. 74..174 covers 54 and 46, so both are marked;
    // 70..120 covers 50 of column 1; 70..80 covers just 10 and marks nothing.
    const std::vector<Case> cases = {
        {96, 160, {1}},
        {74, 174, {1, 2}},
        {70, 120, {1}},
        {70, 80, {}},
    };
    for (const Case& c : cases) {
        WallWorld world(640, 384);
        // Wall elements report their position from their body; here the body is made in a scratch
        // world so that the centre is right.
        b2World physics(b2Vec2(0, 0));
        // The y range 64 to 128 fills row 1 exactly, so the x range alone decides which tiles are
        // marked.
        world.addWall(c.x0, 64, c.x1, 128);
        for (StaticElement* wall : world.getStaticElementListByType(ELEMENT_WALL, {}, {}, {}, {}))
            wall->createBody(&physics);
        Graph* graph = Graph::createWithWorld(&world);
        graph->addAllColisionElements();
        EXPECT_EQ(markedColumns(graph, 1), c.columns) << c.x0 << ".." << c.x1;
        graph->addAllColisionElements();  // again: the same cells
        EXPECT_EQ(markedColumns(graph, 1), c.columns);
        // With the walls gone, another pass has to remove the earlier marks: the graph is rebuilt
        // from the current walls, not added to.
        world.clearWalls();
        graph->addAllColisionElements();
        EXPECT_TRUE(markedColumns(graph, 1).empty());
    }
}

TEST(Graph, ConnectionsComeInAFixedOrderWithTheirCosts) {
    game::test::headlessDirector();
    WallWorld world(640, 384);
    Graph* graph = Graph::createWithWorld(&world);
    std::vector<Graph::Connection> connections = graph->getConnections(Graph::Node(0, 0));
    const std::vector<std::string> order = {"{0,0}->{1,0}", "{0,0}->{-1,0}",  "{0,0}->{0,-1}", "{0,0}->{0,1}",
                                            "{0,0}->{1,1}", "{0,0}->{-1,-1}", "{0,0}->{1,-1}", "{0,0}->{-1,1}"};
    // The loop below indexes three lists with one counter, so a difference in length has to stop
    // the test here.
    ASSERT_EQ(connections.size(), order.size());
    const float root2 = std::sqrt(2.0f);
    // From the corner tile, neighbours with a negative index are still offered, but as blocked
    // tiles costing 99 more: 1 + 99 = 100 straight, root2 + 99 diagonally. The extra is added
    // once, even for {-1,-1}, which is blocked itself and has two blocked tiles beside the step.
    const std::vector<float> costs = {1, 100, 100, 1, root2, root2 + 99, root2 + 99, root2 + 99};
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(connections[i].getDesc(), order[i]);
        EXPECT_NEAR(connections[i].getCost(), costs[i], 1e-5f) << order[i];
    }
    EXPECT_EQ(Graph::Connection(Graph::Node(3, 4), Graph::Node(4, 5), 0).getDesc(), "{3,4}->{4,5}");
}

// A diagonal step between two blocked tiles that meet at a corner would wedge a body between them:
// it costs as much as a step onto a blocked tile, and so does one past a single blocked corner.
TEST(Graph, DiagonalStepsPastABlockedCornerCostTheExtra) {
    game::test::headlessDirector();
    WallWorld world(640, 384);
    world.addWall(128, 128, 192, 192);  // tile (2, 2)
    world.addWall(192, 192, 256, 256);  // tile (3, 3)
    b2World physics(b2Vec2(0, 0));
    for (StaticElement* wall : world.getStaticElementListByType(ELEMENT_WALL, {}, {}, {}, {}))
        wall->createBody(&physics);
    Graph* graph = Graph::createWithWorld(&world);
    graph->addAllColisionElements();
    struct Case {
        Graph::Node from, to;
        float extra;
    };
    // {2,3}->{3,2} squeezes between both walls; {1,1}->{2,2} lands on one; {1,2}->{2,1} passes
    // only the corner of (2,2). All three cost 99 extra. {3,2}->{4,1} starts next to both walls
    // but passes the free tiles (4,2) and (3,1), so blocked neighbours of the start alone add
    // nothing.
    const std::vector<Case> cases = {
        {{2, 3}, {3, 2}, 99}, {{3, 2}, {2, 3}, 99}, {{1, 1}, {2, 2}, 99}, {{1, 2}, {2, 1}, 99},
        {{4, 2}, {5, 1}, 0},  {{1, 1}, {0, 0}, 0},  {{3, 2}, {4, 1}, 0},
    };
    for (const Case& c : cases) {
        // Without this flag a connection missing from the list would skip the cost check and the
        // case would pass.
        bool found = false;
        for (const Graph::Connection& step : graph->getConnections(c.from)) {
            if (step.to != c.to) continue;
            found = true;
            EXPECT_EQ(step.extraCost, c.extra) << step.getDesc();
        }
        EXPECT_TRUE(found) << c.from.getDesc() << "->" << c.to.getDesc();
    }
}

TEST(PathFinder, FindsStepsFromStartToGoalAndReportsTheirOrder) {
    game::test::headlessDirector();
    WallWorld world(640, 384);
    Graph* graph = Graph::createWithWorld(&world);
    struct Case {
        Graph::Node start, goal;
        std::vector<std::string> steps;
    };
    // A start equal to the goal succeeds with no step reported. In the last case the straight way
    // costs 3 and any way with diagonals at least 2 * 1.41 + 1 = 3.83, so only one cheapest path
    // exists and its steps can be compared exactly.
    const std::vector<Case> cases = {
        {Graph::Node(2, 2), Graph::Node(2, 2), {}},
        {Graph::Node(2, 2), Graph::Node(3, 2), {"{2,2}->{3,2}"}},
        {Graph::Node(0, 0), Graph::Node(3, 0), {"{0,0}->{1,0}", "{1,0}->{2,0}", "{2,0}->{3,0}"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> steps;
        EXPECT_EQ(
            PathFinder::find(graph, c.start, c.goal, [&](Graph::Connection& step) { steps.push_back(step.getDesc()); }),
            0);
        EXPECT_EQ(steps, c.steps);
    }
}

TEST(PathFinder, GoesAroundAWallAndReachesAGoalBehindOne) {
    game::test::headlessDirector();
    WallWorld world(640, 384);
    b2World physics(b2Vec2(0, 0));
    world.addWall(192, 0, 256, 320);  // column 3, rows 0 to 4: a gap at row 5
    for (StaticElement* wall : world.getStaticElementListByType(ELEMENT_WALL, {}, {}, {}, {}))
        wall->createBody(&physics);
    Graph* graph = Graph::createWithWorld(&world);
    graph->addAllColisionElements();
    std::vector<Graph::Connection> path;
    ASSERT_EQ(
        PathFinder::find(graph, Graph::Node(1, 1), Graph::Node(5, 1), [&](Graph::Connection& s) { path.push_back(s); }),
        0);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front().from, Graph::Node(1, 1));
    EXPECT_EQ(path.back().to, Graph::Node(5, 1));
    // Each step must begin where the one before ended, so the callback delivers an unbroken chain
    // from start to goal.
    for (size_t i = 1; i < path.size(); ++i) EXPECT_EQ(path[i].from, path[i - 1].to);
    // No extra on any step means the path neither enters a blocked tile nor cuts a corner. The
    // diagonal {2,4}->{3,5} into the gap, for instance, would pass the blocked tile (3,4) and cost
    // 99.
    for (const Graph::Connection& step : path) EXPECT_EQ(step.extraCost, 0.0f) << step.getDesc();

    // A goal walled in is still reached, over the blocked tiles.
    world.addWall(0, 0, 640, 384);
    for (StaticElement* wall : world.getStaticElementListByType(ELEMENT_WALL, {}, {}, {}, {})) {
        // The first wall already has its body from above; only the new one, which covers the whole
        // map, still needs one before the graph is rebuilt.
        if (!wall->getBody()) wall->createBody(&physics);
    }
    graph->addAllColisionElements();
    int blockedSteps = 0;
    // Blocked tiles are expensive, not impassable, so the search still returns 0. The comparison
    // adds 1 for each step that carries the extra.
    EXPECT_EQ(PathFinder::find(graph, Graph::Node(1, 1), Graph::Node(5, 1),
                               [&](Graph::Connection& s) { blockedSteps += s.extraCost == 99.0f; }),
              0);
    EXPECT_GT(blockedSteps, 0);
}

TEST(PathFinder, AWalkBackThatMeetsAReopenedTileEndsWithoutAPath) {
    game::test::headlessDirector();
    WallWorld world(256, 64);
    Graph* graph = Graph::createWithWorld(&world);
    // An uneven, partly negative estimate: a tile leaves the closed list for a cheaper way and the
    // goal is taken before that tile is expanded again, so the walk back finds no record for it.
    const int table[8][5] = {
        {2, -7, -5, -2, -5}, {4, -4, 1, -6, -8},  {4, -3, -6, -5, -2}, {0, 4, -3, 3, -6},
        {2, -4, 3, -6, -7},  {-5, 0, -7, -7, -6}, {-8, -8, 3, 0, -4},  {1, -1, -3, -4, -7},
    };  // columns -2..5, rows -2..2
    PathFinder::Heuristic estimate = [&](const Graph::Node& node) {
        // Shifts the indices by 2 so that column -2, row -2 reads table[0][0]. The start (0, 0)
        // reads table[2][2] = -6 and the goal (3, 0) reads table[5][2] = -7, so even the goal's
        // estimate is not zero.
        int column = int(node.x) + 2, row = int(node.y) + 2;
        // The range check keeps the lookup inside the table; nodes beyond it get 50, far above
        // every entry, which makes the search prefer the tabled tiles.
        return column >= 0 && column < 8 && row >= 0 && row < 5 ? table[column][row] : 50;
    };
    int steps = 0;
    EXPECT_EQ(
        PathFinder::find(graph, Graph::Node(0, 0), Graph::Node(3, 0), estimate, [&](Graph::Connection&) { ++steps; }),
        -1);
    // The failure shows in the return value alone: the callback has not run, so a caller never
    // receives part of a path.
    EXPECT_EQ(steps, 0);
}

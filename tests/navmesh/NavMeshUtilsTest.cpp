/*
 * Exercises the helpers around Detour: plain ones with hand-made input, and the corridor and
 * steering functions against the fixture mesh. The allocator, compressor and mesh-process tests
 * call the objects directly, with no mesh loaded. Corridor repair is checked on invented polygon
 * references, because it works on the numbers alone, while shortcut and steering checks need a
 * real query object. For those, the polygon fixture looks references up by position, so no test
 * depends on how the fixture file numbers its polygons.
 */
#include "tern/navmesh/NavMeshUtils.h"

#include <gtest/gtest.h>

#include <vector>

#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>

#include "NavMeshTestSupport.h"

namespace tern {
namespace {

using test::NavMeshFixtureTest;

// Each split adds up to exactly 32000, so after its last block even one more byte must be refused.
// A hidden header or padding would make the last block fail instead.
TEST(LinearAllocator, HandsOutItsWholeBufferAndStartsOverAfterAReset) {
    const std::vector<std::vector<int>> splits = {{32000}, {1, 31999}, {16000, 16000}, {100, 200, 31700}};
    for (const auto& split : splits) {
        LinearAllocator allocator(32000);
        unsigned char* previous = nullptr;
        int expectedOffset = 0;
        for (int size : split) {
            auto* block = static_cast<unsigned char*>(allocator.alloc(size_t(size)));
            ASSERT_NE(block, nullptr) << size;
            // The distance between neighbouring blocks must equal the size of the earlier one. For
            // {100, 200, 31700} the second block starts 100 bytes after the first and the third
            // 200 bytes after the second.
            if (previous) {
                EXPECT_EQ(block - previous, expectedOffset);  // no alignment added
            }
            previous = block;
            expectedOffset = size;
        }
        EXPECT_EQ(allocator.alloc(1), nullptr);
        allocator.free(previous);  // gives nothing back
        EXPECT_EQ(allocator.alloc(1), nullptr);
        allocator.reset();
        // The high mark still reads 32000 after the reset, while the full buffer can be handed out
        // again.
        EXPECT_EQ(allocator.getHigh(), 32000);
        EXPECT_NE(allocator.alloc(32000), nullptr);
    }
    // With no capacity even a request for zero bytes yields null, so callers can't take a
    // zero-size block for granted.
    LinearAllocator none(0);
    EXPECT_EQ(none.alloc(0), nullptr);
}

TEST(FastLZCompressor, SizesAndStatuses) {
    FastLZCompressor compressor;
    // The bound is about a twentieth above the input, cut to a whole number: 10 stays 10. The pair
    // 100 and 104 also pins the rounding, since exact integer arithmetic would give 105.
    for (auto [input, expected] : std::vector<std::pair<int, int>>{{1000, 1050}, {100, 104}, {10, 10}, {0, 0}})
        EXPECT_EQ(compressor.maxCompressedSize(input), expected) << input;

    // Ten bytes that do not compress need eleven: the compressor refuses rather than overrun.
    const unsigned char random[10] = {7, 91, 3, 250, 18, 64, 133, 2, 77, 201};
    unsigned char out[64];
    int size = -1;
    EXPECT_TRUE(dtStatusFailed(compressor.compress(random, 10, out, 10, &size)));
    EXPECT_TRUE(dtStatusSucceed(compressor.compress(random, 10, out, 11, &size)));
    EXPECT_EQ(size, 11);

    unsigned char back[10];
    int produced = -1;
    EXPECT_TRUE(dtStatusSucceed(compressor.decompress(out, size, back, 10, &produced)));
    EXPECT_EQ(produced, 10);
    EXPECT_EQ(std::vector<unsigned char>(back, back + 10), std::vector<unsigned char>(random, random + 10));
    // Ten bytes don't fit into nine, and the failure must also reset the produced count to 0,
    // replacing the 10 left by the call before.
    EXPECT_TRUE(dtStatusFailed(compressor.decompress(out, size, back, 9, &produced)));
    EXPECT_EQ(produced, 0);
}

// Area 63 turns into 0, and a polygon whose area is then 0 gets flag 1. The third polygon, area 5
// with flags 9, shows that other values pass through untouched. The connection arrays are compared
// as pointers, so params refers to the storage of geom, which has to live as long as params is
// used.
TEST(MeshProcess, FixesAreasAndFlagsAndHandsOverTheConnections) {
    GeomData geom;
    geom.connectionCount = 2;
    MeshProcess process(&geom);
    dtNavMeshCreateParams params{};
    params.polyCount = 4;
    unsigned char areas[4] = {63, 0, 5, 63};
    unsigned short flags[4] = {0, 0, 9, 0};
    process.process(&params, areas, flags);
    EXPECT_EQ(std::vector<int>(areas, areas + 4), (std::vector<int>{0, 0, 5, 0}));
    EXPECT_EQ(std::vector<int>(flags, flags + 4), (std::vector<int>{1, 1, 9, 1}));
    EXPECT_EQ(params.offMeshConVerts, geom.connectionVerts);
    EXPECT_EQ(params.offMeshConRad, geom.connectionRadii);
    EXPECT_EQ(params.offMeshConDir, geom.connectionDirections);
    EXPECT_EQ(params.offMeshConAreas, geom.connectionAreas);
    EXPECT_EQ(params.offMeshConFlags, geom.connectionFlags);
    EXPECT_EQ(params.offMeshConUserID, geom.connectionUserIds);
    EXPECT_EQ(params.offMeshConCount, 2);
}

TEST(NavMeshSteering, InRangeIsStrictOnBothAxes) {
    const float a[3] = {1, 1, 1};
    const struct {
        float b[3];
        bool expected;
    } cases[] = {
        {{1.5f, 1, 1}, true},     // inside
        {{2, 1, 1}, false},       // exactly r apart
        {{1, 1, 2}, false},       // exactly r apart along z
        {{1, 3, 1}, false},       // exactly h apart
        {{1, 2.99f, 1}, true},    // just within h
        {{1.6f, 1, 1.6f}, true},  // diagonal within r
        {{1.8f, 1, 1.8f}, false},
    };
    // The radius is 1 and the height 2. Distance in x and z is taken as a circle, not per axis: an
    // offset of 0.6 in both gives 0.36 + 0.36 = 0.72 and is inside, while 0.8 in both gives 1.28
    // and is outside.
    for (const auto& c : cases)
        EXPECT_EQ(inRange(a, c.b, 1.0f, 2.0f), c.expected) << c.b[0] << "," << c.b[1] << "," << c.b[2];
}

// The repair finds the furthest path polygon that was also visited, drops what lies before it, and
// puts the visited polygons from there on in front, newest first. With path P0 P1 P2 and visited
// P0 Q1, the match is P0, so Q1 goes ahead and the result is Q1 P0 P1 P2. At capacity 3 the tail
// of the path is lost, not the new front.
TEST(NavMeshSteering, FixupCorridor) {
    const dtPolyRef P0 = 10, P1 = 11, P2 = 12, P3 = 13, Q1 = 21;
    const struct {
        const char* name;
        std::vector<dtPolyRef> path, visited;
        int capacity;
        std::vector<dtPolyRef> expected;
    } cases[] = {
        {"nothing in common", {P0, P1, P2}, {Q1}, 8, {P0, P1, P2}},
        {"moved into the next polygon", {P0, P1, P2}, {P0, P1}, 8, {P1, P2}},
        {"left the corridor", {P0, P1, P2}, {P0, Q1}, 8, {Q1, P0, P1, P2}},
        {"stayed", {P0, P1, P2}, {P0}, 8, {P0, P1, P2}},
        {"capacity reached", {P0, P1, P2, P3}, {P0, Q1}, 3, {Q1, P0, P1}},
        {"several matches: the earliest visited wins", {P0, P1}, {P1, Q1, P1}, 8, {P1, Q1, P1}},
    };
    for (const auto& c : cases) {
        std::vector<dtPolyRef> path = c.path;
        // The corridor can grow in place, from three polygons to four when the agent leaves it, so
        // the buffer must cover the capacity passed below and not just the current path.
        path.resize(size_t(c.capacity) + 4, 0);
        const int n =
            fixupCorridor(path.data(), int(c.path.size()), c.capacity, c.visited.data(), int(c.visited.size()));
        path.resize(size_t(n));
        EXPECT_EQ(path, c.expected) << c.name;
    }
}

// Polygons of the fixture: the one under a point and its neighbours.
class NavMeshPolygonsTest : public NavMeshFixtureTest {
protected:
    // Searches 2 units either way in x and z and 4 in y. The result stays 0 when no polygon is
    // found, which callers have to check.
    dtPolyRef polyAt(float x, float y, float z) {
        const float p[3] = {x, y, z};
        const float ext[3] = {2, 4, 2};
        dtQueryFilter filter;
        dtPolyRef ref = 0;
        mesh->getNavMeshQuery()->findNearestPoly(p, ext, &filter, &ref, nullptr);
        return ref;
    }
    // Links form a chain of indices into the tile's link array, starting at the polygon's
    // firstLink and ending at DT_NULL_LINK. An invalid reference gives an empty list.
    std::vector<dtPolyRef> neighbours(dtPolyRef ref) {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        std::vector<dtPolyRef> out;
        if (dtStatusFailed(mesh->getDetourNavMesh()->getTileAndPolyByRef(ref, &tile, &poly))) return out;
        for (unsigned int k = poly->firstLink; k != DT_NULL_LINK; k = tile->links[k].next)
            if (tile->links[k].ref) out.push_back(tile->links[k].ref);
        return out;
    }
};

TEST_F(NavMeshPolygonsTest, FixupShortcutsCutsToANeighbourOfTheFirstPolygon) {
    const dtPolyRef first = polyAt(3, 0, 3);
    ASSERT_NE(first, 0u);
    const std::vector<dtPolyRef> near = neighbours(first);
    ASSERT_FALSE(near.empty());
    // Made-up references, chosen so as not to match a neighbour of the first polygon.
    const dtPolyRef far1 = 0x7fff0001, far2 = 0x7fff0002, far4 = 0x7fff0004;

    std::vector<dtPolyRef> two = {first, near[0]};
    EXPECT_EQ(fixupShortcuts(two.data(), 2, mesh->getNavMeshQuery()), 2);

    // The neighbour sits at index 3, so the two polygons between it and the first are cut out and
    // five entries become three.
    std::vector<dtPolyRef> path = {first, far1, far2, near[0], far4};
    const int n = fixupShortcuts(path.data(), 5, mesh->getNavMeshQuery());
    path.resize(size_t(n));
    EXPECT_EQ(path, (std::vector<dtPolyRef>{first, near[0], far4}));

    // A neighbour at the sixth place or beyond, or only right after the first, cuts nothing.
    std::vector<dtPolyRef> late = {first, far1, far2, far1, far2, far1, near[0]};
    EXPECT_EQ(fixupShortcuts(late.data(), 7, mesh->getNavMeshQuery()), 7);
    std::vector<dtPolyRef> adjacent = {first, near[0], far1, far2};
    EXPECT_EQ(fixupShortcuts(adjacent.data(), 4, mesh->getNavMeshQuery()), 4);
}

TEST_F(NavMeshPolygonsTest, SteerTargetSkipsNearCornersButStopsAtConnections) {
    dtNavMeshQuery* query = mesh->getNavMeshQuery();
    dtQueryFilter filter;
    // Builds the polygon corridor that steering expects, trimmed to the number found; it is empty
    // if no path came back.
    auto corridor = [&](const float* a, const float* b) {
        std::vector<dtPolyRef> polys(256);
        int n = 0;
        query->findPath(polyAt(a[0], a[1], a[2]), polyAt(b[0], b[1], b[2]), a, b, &filter, polys.data(), &n, 256);
        polys.resize(size_t(n));
        return polys;
    };
    float steer[3];
    unsigned char flags = 0;
    dtPolyRef ref = 0;

    // The two points are 0.005 apart, within the 0.01 that counts as reached, so the end is
    // skipped as well and no target is left.
    const float start[3] = {3, 0.2f, 3};
    const float near[3] = {3.005f, 0.2f, 3};
    std::vector<dtPolyRef> polys = corridor(start, near);
    ASSERT_FALSE(polys.empty());
    EXPECT_FALSE(getSteerTarget(query, start, near, 0.01f, polys.data(), int(polys.size()), steer, flags, ref));

    const float far[3] = {8, 0.2f, 3};
    polys = corridor(start, far);
    // Room for three points of three floats. The straight way to the far point uses two of them,
    // the start and the end.
    float points[9];
    int count = 0;
    ASSERT_TRUE(
        getSteerTarget(query, start, far, 0.01f, polys.data(), int(polys.size()), steer, flags, ref, points, &count));
    EXPECT_EQ(count, 2);
    EXPECT_NEAR(steer[0], 8, 1e-4f);
    EXPECT_EQ(steer[1], start[1]);  // the start's height
    EXPECT_TRUE(flags & DT_STRAIGHTPATH_END);

    // Just before the connection's start: it is the target however near.
    const float atLink[3] = {9.995f, 0.2f, 15};
    const float onBox[3] = {15, 2.2f, 15};
    polys = corridor(atLink, onBox);
    ASSERT_FALSE(polys.empty());
    ASSERT_TRUE(getSteerTarget(query, atLink, onBox, 0.01f, polys.data(), int(polys.size()), steer, flags, ref));
    EXPECT_TRUE(flags & DT_STRAIGHTPATH_OFFMESH_CONNECTION);
    EXPECT_NEAR(steer[0], 10, 0.01f);
}

}  // namespace
}  // namespace tern

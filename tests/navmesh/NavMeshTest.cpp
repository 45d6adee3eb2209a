/*
 * Checks how a navigation mesh is loaded from binary tile data plus a text file of off-mesh
 * connections, and the paths found on the result. The path tests share a fixture mesh with a box
 * in the middle of the floor and one connection up to its top. The file tests take the fixture's
 * good bytes, change a single thing and load them again, so a refusal can be traced to that
 * change. Their byte offsets depend on the layout of the file, tile and layer headers.
 */
#include "tern/navmesh/NavMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include <DetourNavMesh.h>
#include <DetourTileCacheBuilder.h>

#include "NavMeshTestSupport.h"
#include "tern/navmesh/NavMeshFile.h"
#include "tern/navmesh/NavMeshUtils.h"

namespace tern {
namespace {

using test::dataOf;
using test::kFixtureGeom;
using test::kFixtureNav;
using test::NavMeshFixtureTest;

// Looks at x and z only, so a point on top of the box counts as inside too. That suits paths that
// should stay on the floor.
bool insideBox(const Vec3& p) { return p.x > 12.0f && p.x < 18.0f && p.z > 12.0f && p.z < 18.0f; }

TEST_F(NavMeshFixtureTest, LoadsEveryTileWithItsTablesAndTheConnection) {
    EXPECT_EQ(mesh->getAgents().size(), 128u);
    EXPECT_EQ(mesh->getObstacles().size(), 128u);
    EXPECT_EQ(mesh->getGeomData()->connectionCount, 1);
    int tiles = 0;
    const dtNavMesh* nav = mesh->getDetourNavMesh();
    // Detour keeps a fixed array of tile slots, and a slot without a header is empty.
    for (int i = 0; i < nav->getMaxTiles(); ++i)
        if (nav->getTile(i)->header) tiles++;
    EXPECT_GE(tiles, 4);
}

TEST_F(NavMeshFixtureTest, PathGoesRoundTheBox) {
    std::vector<Vec3> path;
    mesh->findPath(Vec3(6, 0, 15), Vec3(24, 0, 15), path);
    ASSERT_GE(path.size(), 3u);
    EXPECT_NEAR(path.front().x, 6, 0.01f);
    EXPECT_NEAR(path.back().x, 24, 0.01f);
    EXPECT_NEAR(path.back().z, 15, 0.01f);
    // This tests the path's points, not the lines between them. The spacing check at the end
    // limits how much of the box could be cut between two points.
    EXPECT_TRUE(std::none_of(path.begin(), path.end(), insideBox));
    // It has to leave the line z = 15 by more than half the box.
    EXPECT_TRUE(std::any_of(path.begin(), path.end(), [](const Vec3& p) { return p.z < 11.5f || p.z > 18.5f; }));
    // Points are at most half a unit apart, with 0.01 for rounding.
    for (size_t i = 1; i < path.size(); ++i) EXPECT_LE(path[i].distance(path[i - 1]), 0.51f) << i;
}

TEST_F(NavMeshFixtureTest, PathOntoTheBoxCrossesTheConnection) {
    std::vector<Vec3> path;
    mesh->findPath(Vec3(6, 0, 15), Vec3(15, 2, 15), path);
    ASSERT_GE(path.size(), 3u);
    EXPECT_NEAR(path.back().y, 2, 0.3f);
    EXPECT_NEAR(path.back().x, 15, 0.01f);
    // The connection's start (the floor's height under it), again when the count is then odd, and
    // the rest from the connection's end on.
    auto start = std::find_if(path.begin(), path.end(),
                              [](const Vec3& p) { return std::abs(p.x - 10) < 0.01f && std::abs(p.z - 15) < 0.01f; });
    ASSERT_NE(start, path.end());
    size_t next = size_t(start - path.begin()) + 1;
    // next is also the number of points up to and including the connection's start. With the start
    // at index 10 that is 11, so the start must be repeated at index 11 and the far end follows at
    // 12. With the start at index 9 it is 10, and the far end follows directly.
    if (next % 2 == 1) {
        ASSERT_LT(next, path.size());
        EXPECT_EQ(path[next], *start);
        next++;
    }
    ASSERT_LT(next, path.size());
    EXPECT_NEAR(path[next].x, 13.5f, 0.01f);
    EXPECT_NEAR(path[next].y, 2, 0.3f);
    // Until the connection is taken, the path has to stay on the floor.
    for (auto p = path.begin(); p != start; ++p) EXPECT_NEAR(p->y, 0, 0.3f);
}

TEST_F(NavMeshFixtureTest, PathPointCounts) {
    struct Case {
        const char* name;
        Vec3 start, end;
        size_t added;  // 0: any number above 2
    };
    // The first pair is about 0.36 apart, less than one step, so the path is just start and end.
    // The second is 0.005 apart, and the start alone is enough.
    const Case cases[] = {
        {"within one step", Vec3(3, 0, 3), Vec3(3.3f, 0, 3.2f), 2},
        {"closer than the slop", Vec3(3, 0, 3), Vec3(3.005f, 0, 3), 1},
        {"off the mesh", Vec3(-20, 0, -20), Vec3(3, 0, 3), 0},
    };
    for (const Case& c : cases) {
        // A marker already in the vector shows that findPath() appends and does not clear it, even
        // when no path is found.
        std::vector<Vec3> path{Vec3(99, 99, 99)};
        mesh->findPath(c.start, c.end, path);
        // The one extra is the marker, so a start off the mesh must leave the size at 1.
        ASSERT_EQ(path.size(), 1 + c.added) << c.name;
        EXPECT_EQ(path.front(), Vec3(99, 99, 99)) << c.name;  // kept, the path appended after it
        if (c.added >= 1) {
            EXPECT_NEAR(path[1].x, c.start.x, 1e-4f) << c.name;
        }
        if (c.added == 2) {
            EXPECT_NEAR(path[2].z, c.end.z, 1e-4f) << c.name;
        }
    }
}

TEST(NavMeshGeometry, RowsAreCutAtLineFeedsWithoutLeadingBlanks) {
    const std::string text = "\n\n  \t first row\r\nsecond\n\n   \nlast";
    const char* p = text.data();
    const char* end = p + text.size();
    char row[64];
    std::vector<std::string> rows;
    while (p < end) {
        // Each call returns where the next row begins, and that pointer is the only state carried
        // from row to row.
        p = parseRow(p, end, row, sizeof(row));
        rows.emplace_back(row);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"first row", "second", "last"}));

    // A row longer than the buffer continues as the next row.
    const std::string longRow = "abcdefghij";
    // Room for four characters and the terminator, so "abcdefghij" comes out as "abcd", then
    // "efgh".
    char small[5];
    const char* q = parseRow(longRow.data(), longRow.data() + longRow.size(), small, sizeof(small));
    EXPECT_STREQ(small, "abcd");
    parseRow(q, longRow.data() + longRow.size(), small, sizeof(small));
    EXPECT_STREQ(small, "efgh");
}

TEST(NavMeshGeometry, ConnectionRowsAreReadAndShortOnesDropped) {
    const std::string navBytes = test::readFile(kFixtureNav);
    // A connection row holds two points, a radius and a direction, then optionally an area and
    // flags. Rows that do not start with c are passed over, and leading blanks or a carriage
    // return do no harm.
    std::string geom =
        "# a comment\n"
        "v 1 2 3\n"
        "   c 1 0 1  2 0 2 0.5 1 7 3\r\n"
        "c 3 0 3  4 0 4 0.25 0\n"
        "c 5 0 5  6 0 6\n"          // no radius nor direction: dropped
        "c 5 0 5  6 nan 6 0.5 1\n"  // not a point: dropped
        "c 7 0 7  8 0 8 0.5 1 2 65537\n";
    NavMesh* mesh = NavMesh::createWithData(dataOf(navBytes), dataOf(geom));
    ASSERT_NE(mesh, nullptr);
    const GeomData& g = *mesh->getGeomData();
    ASSERT_EQ(g.connectionCount, 3);
    // Each connection takes six floats, the start point followed by the end point.
    EXPECT_EQ(std::vector<float>(g.connectionVerts, g.connectionVerts + 6), (std::vector<float>{1, 0, 1, 2, 0, 2}));
    struct Expected {
        float radius;
        int direction, area, flags;
    };
    // Missing area and flags become 0, as in the second entry. In the third, 65537 is 0x10001, and
    // its low 16 bits are 1.
    const Expected expected[] = {{0.5f, 1, 7, 3}, {0.25f, 0, 0, 0}, {0.5f, 1, 2, 1}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g.connectionRadii[i], expected[i].radius) << i;
        EXPECT_EQ(g.connectionDirections[i], expected[i].direction) << i;
        EXPECT_EQ(g.connectionAreas[i], expected[i].area) << i;
        EXPECT_EQ(g.connectionFlags[i], expected[i].flags) << i;  // 16 bits kept
    }
    // Index 12 is the start x of the third connection, 2 * 6. Finding the row with 7 there shows
    // that dropped rows leave no gap in the arrays.
    EXPECT_EQ(g.connectionVerts[12], 7);

    std::string many;
    // One row more than the 256 connections that fit. Each start x is the row's number, so the
    // check below can tell that the last one kept is row 255 and that the surplus row did not
    // overwrite it.
    for (int i = 0; i < 257; ++i) many += "c " + std::to_string(i) + " 0 0  1 0 0 0.5 1\n";
    NavMesh* full = NavMesh::createWithData(dataOf(navBytes), dataOf(many));
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->getGeomData()->connectionCount, 256);
    EXPECT_EQ(full->getGeomData()->connectionVerts[255 * 6], 255);

    // Text without any connection row is still valid geometry and gives a mesh with none.
    NavMesh* none = NavMesh::createWithData(dataOf(navBytes), dataOf("no connections\n"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getGeomData()->connectionCount, 0);
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// Offsets into the fixture's navigation data.
constexpr size_t kHeaderSize = sizeof(NavMeshFileHeader);
// The first tile's data follows the file header and that tile's own record header.
constexpr size_t kFirstTileBody = kHeaderSize + sizeof(NavMeshTileHeader);
// Rounded up to a multiple of 4, where the compressed body starts: 53 would become 56, and 56
// stays 56.
constexpr size_t kLayerHeaderSize = (sizeof(dtTileCacheLayerHeader) + 3) & ~size_t(3);

// Overwrites bytes in place and never grows the string, so offset plus the size of T has to lie
// within it. T decides how many bytes are written, which is why the callers spell it out. Copying
// the bytes also works at offsets that are not aligned for T.
template <class T>
void put(std::string& bytes, size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof(value));
}

TEST(NavMeshFile, BrokenFilesAreRefused) {
    const std::string good = test::readFile(kFixtureNav);
    // The variants below write into the first tile's body without checking, so the fixture has to
    // be long enough for that.
    ASSERT_GT(good.size(), kFirstTileBody + kLayerHeaderSize + 8);
    int32_t firstSize = 0;
    // A tile's data size is the second four-byte field of its record header.
    std::memcpy(&firstSize, good.data() + kHeaderSize + 4, 4);

    struct Case {
        const char* name;
        std::string bytes;
    };
    std::vector<Case> cases;
    // Each variant starts from a fresh copy of the good bytes, so changes never add up.
    auto variant = [&](const char* name, auto change) {
        std::string bytes = good;
        change(bytes);
        cases.push_back({name, bytes});
    };
    variant("empty", [](std::string& b) { b.clear(); });
    variant("short header", [](std::string& b) { b.resize(kHeaderSize - 1); });
    variant("bad magic", [](std::string& b) { b[0] = 'X'; });
    variant("wrong version", [](std::string& b) { put<int32_t>(b, 4, 2); });
    variant("record head past the end", [](std::string& b) { b.resize(kHeaderSize + 4); });
    variant("more tiles than records", [](std::string& b) { put<int32_t>(b, 8, 1000); });
    // The file's whole length is too much for one tile, because the headers in front of it already
    // use up part of it.
    variant("size past the end", [&](std::string& b) { put<int32_t>(b, kHeaderSize + 4, int32_t(b.size())); });
    variant("negative size", [](std::string& b) { put<int32_t>(b, kHeaderSize + 4, -5); });
    variant("tile shorter than its layer header", [](std::string& b) { put<int32_t>(b, kHeaderSize + 4, 10); });
    variant("bad compressed body", [](std::string& b) { b[kFirstTileBody + kLayerHeaderSize] = char(0xE0); });
    // The record's size and the data shrink by the same 5 bytes, so the records still line up and
    // only decompression can notice the loss.
    variant("truncated compressed body", [&](std::string& b) {
        put<int32_t>(b, kHeaderSize + 4, firstSize - 5);
        b.erase(kFirstTileBody + size_t(firstSize) - 5, 5);
    });
    variant("layer wider than its body",
            [](std::string& b) { b[kFirstTileBody + offsetof(dtTileCacheLayerHeader, width)] = char(200); });
    // The layer header begins with its magic number, which is zeroed here.
    variant("layer of another kind", [](std::string& b) { put<int32_t>(b, kFirstTileBody, 0); });
    variant("no obstacle room to speak of", [](std::string& b) { put<int32_t>(b, 88, 1 << 30); });
    variant("zero cell size", [](std::string& b) { put<float>(b, 52, 0.0f); });
    // Queries would walk millions of tiles or crowd grid cells.
    variant("microscopic tiles", [](std::string& b) { put<float>(b, 24, 1e-6f); });
    variant("microscopic walkable radius", [](std::string& b) { put<float>(b, 72, 1e-6f); });
    // Squared distances would overflow into infinities.
    variant("astronomic cells", [](std::string& b) { put<float>(b, 52, 4.6e19f); });
    variant("astronomic layer bounds", [](std::string& b) { put<float>(b, kFirstTileBody + 20, -1e30f); });
    variant("no tiles allowed", [](std::string& b) { put<int32_t>(b, 32, 0); });
    variant("polygon references that overflow", [](std::string& b) { put<int32_t>(b, 36, 1 << 29); });

    test::TempDir dir;
    test::writeFile(dir / "good.gset", test::readFile(kFixtureGeom));
    // Geometry stays good throughout, so a null result can only come from the navigation data.
    for (const Case& c : cases) {
        test::writeFile(dir / "broken.bin", c.bytes);
        EXPECT_EQ(NavMesh::create(dir / "broken.bin", dir / "good.gset"), nullptr) << c.name;
    }
    // The counterpart to the loop: the unchanged bytes load with the same geometry file.
    test::writeFile(dir / "good.bin", good);
    EXPECT_NE(NavMesh::create(dir / "good.bin", dir / "good.gset"), nullptr);
    EXPECT_EQ(NavMesh::create(dir / "good.bin", dir / "missing.gset"), nullptr);
    test::writeFile(dir / "empty.gset", "");
    // An empty geometry file is refused, unlike one that has text but no connections.
    EXPECT_EQ(NavMesh::create(dir / "good.bin", dir / "empty.gset"), nullptr);
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(NavMeshFile, TileListEndsAtAZeroRecordAndSkipsTilesTheCacheRefuses) {
    const std::string good = test::readFile(kFixtureNav);
    int32_t firstSize = 0;
    std::memcpy(&firstSize, good.data() + kHeaderSize + 4, 4);
    // The tile's record header together with its data, ready to be placed in another file.
    const std::string firstRecord = good.substr(kHeaderSize, sizeof(NavMeshTileHeader) + size_t(firstSize));

    auto countTiles = [](NavMesh* mesh) {
        const dtNavMesh* nav = mesh->getDetourNavMesh();
        int tiles = 0;
        for (int i = 0; i < nav->getMaxTiles(); ++i)
            if (nav->getTile(i)->header) tiles++;
        return tiles;
    };
    const std::string geom = test::readFile(kFixtureGeom);
    NavMesh* whole = NavMesh::createWithData(dataOf(good), dataOf(geom));
    ASSERT_NE(whole, nullptr);
    // The count from the untouched file is the measure for the doubled one below.
    const int allTiles = countTiles(whole);

    // A zero record right after the first tile: the rest is not read, even though announced.
    std::string ended = good.substr(0, kHeaderSize) + firstRecord + std::string(8, '\0') + "garbage";
    NavMesh* first = NavMesh::createWithData(dataOf(ended), dataOf(geom));
    ASSERT_NE(first, nullptr);
    // The file header still announces the original number of tiles, so reading has to stop at the
    // zero record. Going on would run into the garbage behind it.
    EXPECT_EQ(countTiles(first), 1);

    // The first tile once more at the end: its place is taken, so the copy is refused (and freed).
    std::string doubled = good;
    int32_t count = 0;
    std::memcpy(&count, good.data() + 8, 4);
    // The announced count has to grow with the appended record, or the loader would stop before
    // reaching it.
    put<int32_t>(doubled, 8, count + 1);
    doubled += firstRecord;
    NavMesh* twice = NavMesh::createWithData(dataOf(doubled), dataOf(geom));
    ASSERT_NE(twice, nullptr);
    // One refused tile does not fail the whole load: the mesh exists and has as many tiles as
    // before.
    EXPECT_EQ(countTiles(twice), allTiles);
    PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace
}  // namespace tern

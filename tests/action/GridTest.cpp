/*
 * Checks the layout of two kinds of grid, a mesh whose cells share their points and a tiled grid
 * whose tiles own four corners each, by reading their vertex, texture and index arrays directly.
 * Small sizes with hand-computed values pin down the storage order, and a table of sizes repeats
 * the formulas. Later tests cover the link between drawn and rest positions, positions outside the
 * grid, and creation that is refused with a null result and a log line. Textures are passed in
 * wherever a grid is meant to be built.
 */
#include "tern/action/Grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "action/GridTestSupport.h"

using namespace tern;
using test::HeadlessGrid3D;
using test::HeadlessTiledGrid3D;

namespace {

class GridGeometry : public test::GridHeadless {};

// A point is three floats, so point 2 sits at indices 6 to 8. There is no bounds check; tests that
// use it check the array size first or know it from the grid size.
Vec3 pointAt(const std::vector<float>& v, size_t p) { return Vec3(v[p * 3], v[p * 3 + 1], v[p * 3 + 2]); }

void expectVec3(const Vec3& actual, const Vec3& expected, const std::string& what) {
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
    EXPECT_FLOAT_EQ(actual.z, expected.z) << what;
}

}  // namespace

TEST_F(GridGeometry, OneCellGrid3DStoresPointsColumnByColumn) {
    auto* grid = HeadlessGrid3D::create(Size(1, 1), makeTexture(128, 64), false, Rect(0, 0, 100, 50));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->vertices().size(), 12u);
    expectVec3(pointAt(grid->vertices(), 0), Vec3(0, 0, 0), "point 0");
    expectVec3(pointAt(grid->vertices(), 1), Vec3(0, 50, 0), "point 1");
    expectVec3(pointAt(grid->vertices(), 2), Vec3(100, 0, 0), "point 2");
    expectVec3(pointAt(grid->vertices(), 3), Vec3(100, 50, 0), "point 3");
    // Two triangles: bottom-left 0, bottom-right 2, top-left 1, then bottom-right 2, top-right 3,
    // top-left 1. Bottom-right is 2 and not 1 because points are counted up a column first.
    EXPECT_EQ(grid->indices(), (std::vector<uint16_t>{0, 2, 1, 2, 3, 1}));
    EXPECT_FLOAT_EQ(grid->getStep().x, 100);
    EXPECT_FLOAT_EQ(grid->getStep().y, 50);
    // Texture coordinates: position over the texture's pixel size.
    EXPECT_FLOAT_EQ(grid->texCoordinates()[3 * 2], 100.0f / 128);
    // The 100 x 50 rectangle is smaller than the 128 x 64 texture, so the far corner ends at
    // 0.78125 in both directions instead of at 1.
    EXPECT_FLOAT_EQ(grid->texCoordinates()[3 * 2 + 1], 50.0f / 64);
}

TEST_F(GridGeometry, MeshSizesAndPositionsFollowTheGridSize) {
    struct Case {
        Size gridSize;
        Rect rect;
    } cases[] = {
        {Size(3, 2), Rect::ZERO},            // the texture's content: 64 x 32
        {Size(4, 5), Rect(10, 20, 40, 50)},  // offset rectangle
        {Size(1, 7), Rect(0, 0, 64, 32)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.gridSize.width)) + "x" + std::to_string(int(c.gridSize.height)));
        const int w = int(c.gridSize.width), h = int(c.gridSize.height);
        // Mirrors the rule under test: a zero rectangle stands for the whole texture.
        const Rect rect = c.rect.equals(Rect::ZERO) ? Rect(0, 0, 64, 32) : c.rect;
        const Vec2 step(rect.size.width / float(w), rect.size.height / float(h));

        auto* grid = HeadlessGrid3D::create(c.gridSize, makeTexture(64, 32), false, c.rect);
        ASSERT_NE(grid, nullptr);
        // Neighbouring cells share points, so there is one more per axis than cells. A 3 x 2 grid
        // has 12 points, which makes 36 position floats, 24 texture floats and 36 indices.
        const size_t points = size_t((w + 1) * (h + 1));
        EXPECT_EQ(grid->vertices().size(), points * 3);
        EXPECT_EQ(grid->texCoordinates().size(), points * 2);
        EXPECT_EQ(grid->indices().size(), size_t(w * h * 6));
        EXPECT_EQ(grid->originalVertices(), grid->vertices());
        for (int i = 0; i <= w; ++i)
            for (int j = 0; j <= h; ++j) {
                // For the 4 x 5 grid on the offset rectangle the step is 10 x 10, so the last
                // point (4, 5) lies at (50, 70).
                const Vec3 expected(rect.origin.x + float(i) * step.x, rect.origin.y + float(j) * step.y, 0);
                const Vec3 got = grid->getVertex(Vec2(float(i), float(j)));
                EXPECT_NEAR(got.x, expected.x, 1e-4) << i << "," << j;
                EXPECT_NEAR(got.y, expected.y, 1e-4) << i << "," << j;
            }
        // Cell (x, y) lives at y * W + x and names its corners a, b, d, b, e, d.
        const int x = w - 1, y = h - 1, cell = y * w + x;
        auto p = [h](int i, int j) { return uint16_t(i * (h + 1) + j); };
        const std::vector<uint16_t> expected = {p(x, y),     p(x + 1, y),     p(x, y + 1),
                                                p(x + 1, y), p(x + 1, y + 1), p(x, y + 1)};
        EXPECT_EQ(std::vector<uint16_t>(grid->indices().begin() + cell * 6, grid->indices().begin() + cell * 6 + 6),
                  expected);
    }
}

TEST_F(GridGeometry, TiledGridStoresTilesColumnByColumnWithFourCornersEach) {
    auto* grid = HeadlessTiledGrid3D::create(Size(2, 2), makeTexture(64, 64), false, Rect(0, 0, 64, 64));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->vertices().size(), 4u * 12);
    EXPECT_EQ(grid->texCoordinates().size(), 4u * 8);
    // Tile t owns corners 4t to 4t + 3 and shares none, which lets tiles move apart. Tile 2
    // therefore uses corners 8 to 11, indices from 12, and texture floats from 16.
    ASSERT_EQ(grid->indices().size(), 4u * 6);
    // Tile (1, 0) has index 2.
    EXPECT_EQ(std::vector<uint16_t>(grid->indices().begin() + 12, grid->indices().begin() + 18),
              (std::vector<uint16_t>{8, 9, 10, 9, 10, 11}));
    const Quad3 tile = grid->getTile(Vec2(1, 0));
    expectVec3(tile.bl, Vec3(32, 0, 0), "bl");
    expectVec3(tile.br, Vec3(64, 0, 0), "br");
    expectVec3(tile.tl, Vec3(32, 32, 0), "tl");
    expectVec3(tile.tr, Vec3(64, 32, 0), "tr");
    // Ties the accessor to the raw array: corner 8 is the first one of tile 2.
    expectVec3(pointAt(grid->vertices(), 8), tile.bl, "stored at 4t");
    // Its texture coordinates, same corner order.
    const std::vector<float> uv(grid->texCoordinates().begin() + 16, grid->texCoordinates().begin() + 24);
    EXPECT_EQ(uv, (std::vector<float>{0.5f, 0, 1, 0, 0.5f, 0.5f, 1, 0.5f}));
}

TEST_F(GridGeometry, FlippedTextureCountsVFromTheTop) {
    auto* mesh = HeadlessGrid3D::create(Size(1, 1), makeTexture(64, 64), true);
    auto* tiles = HeadlessTiledGrid3D::create(Size(1, 1), makeTexture(64, 64), true);
    ASSERT_TRUE(mesh && tiles);
    EXPECT_FLOAT_EQ(mesh->texCoordinates()[0 * 2 + 1], 1.0f);  // point (0, 0)
    EXPECT_FLOAT_EQ(mesh->texCoordinates()[1 * 2 + 1], 0.0f);  // point (0, 1), at y = imageH
    // Two floats per corner in the order bl, br, tl, tr: index 1 is v of the first corner, index 5
    // below is v of the third.
    EXPECT_FLOAT_EQ(tiles->texCoordinates()[1], 1.0f);         // bottom-left
    EXPECT_FLOAT_EQ(tiles->texCoordinates()[5], 0.0f);         // top-left
}

TEST_F(GridGeometry, SetTextureFlippedRebuildsOnlyOnAChange) {
    auto* grid = HeadlessGrid3D::create(Size(2, 2), makeTexture(64, 64));
    ASSERT_NE(grid, nullptr);
    grid->setVertex(Vec2(1, 1), Vec3(5, 6, 7));
    // The grid was created unflipped, so this sets the value it already has and must not throw the
    // moved point away.
    grid->setTextureFlipped(false);
    expectVec3(grid->getVertex(Vec2(1, 1)), Vec3(5, 6, 7), "same value keeps the effect's vertices");
    grid->setTextureFlipped(true);
    // The middle point of a 2 x 2 grid on 64 x 64 rests at (32, 32); the rebuild has dropped the
    // (5, 6, 7) set above.
    expectVec3(grid->getVertex(Vec2(1, 1)), Vec3(32, 32, 0), "a change resets to rest");
    EXPECT_EQ(grid->originalVertices(), grid->vertices());
    EXPECT_FLOAT_EQ(grid->texCoordinates()[1], 1.0f);
}

TEST_F(GridGeometry, ReuseSpendsOneUnitAndMakesTheDrawnShapeTheRestShape) {
    auto* mesh = HeadlessGrid3D::create(Size(2, 2), makeTexture(64, 64));
    auto* tiles = HeadlessTiledGrid3D::create(Size(2, 2), makeTexture(64, 64));
    ASSERT_TRUE(mesh && tiles);
    mesh->setVertex(Vec2(0, 0), Vec3(1, 2, 3));
    Quad3 moved = tiles->getTile(Vec2(1, 1));
    moved.tr.z = 9;
    tiles->setTile(Vec2(1, 1), moved);

    // The count starts at 0, so this first call must leave the rest shape alone and must not push
    // the count below zero.
    mesh->reuse();
    tiles->reuse();
    expectVec3(mesh->getOriginalVertex(Vec2(0, 0)), Vec3(0, 0, 0), "count 0 changes nothing");
    EXPECT_FLOAT_EQ(tiles->getOriginalTile(Vec2(1, 1)).tr.z, 0);
    EXPECT_EQ(mesh->getReuseGrid(), 0);

    mesh->setReuseGrid(2);
    tiles->setReuseGrid(2);
    // One call spends one of the two units, and the moved point and corner become the rest values
    // that later effects start from.
    mesh->reuse();
    tiles->reuse();
    expectVec3(mesh->getOriginalVertex(Vec2(0, 0)), Vec3(1, 2, 3), "copied");
    EXPECT_FLOAT_EQ(tiles->getOriginalTile(Vec2(1, 1)).tr.z, 9);
    EXPECT_EQ(mesh->getReuseGrid(), 1);
    EXPECT_EQ(tiles->getReuseGrid(), 1);
}

TEST_F(GridGeometry, PositionsOutsideTheGridReadZeroAndWriteNothing) {
    auto* mesh = HeadlessGrid3D::create(Size(2, 2), makeTexture(64, 64));
    auto* tiles = HeadlessTiledGrid3D::create(Size(2, 2), makeTexture(64, 64));
    ASSERT_TRUE(mesh && tiles);
    const std::vector<float> meshBefore = mesh->vertices(), tilesBefore = tiles->vertices();
    // Points go up to W and H inclusive, tiles up to W - 1 and H - 1.
    expectVec3(mesh->getVertex(Vec2(2, 2)), Vec3(64, 64, 0), "last point");
    // (0, 3) is the telling one: with three points per column it would work out as index 3, which
    // is the valid point (1, 0). Each axis has to be checked on its own, as a check of the final
    // index alone would let it through.
    for (Vec2 pos : {Vec2(3, 0), Vec2(0, 3), Vec2(100, 100)}) {
        expectVec3(mesh->getVertex(pos), Vec3::ZERO, "outside");
        mesh->setVertex(pos, Vec3(1, 1, 1));
    }
    // Likewise (0, 2) would become tile 2, which is tile (1, 0), while (2, 0) lies just past the
    // four tiles.
    for (Vec2 pos : {Vec2(2, 0), Vec2(0, 2), Vec2(50, 1)}) {
        expectVec3(tiles->getTile(pos).tr, Vec3::ZERO, "outside");
        tiles->setTile(pos, Quad3{Vec3(1, 1, 1), Vec3(1, 1, 1), Vec3(1, 1, 1), Vec3(1, 1, 1)});
    }
    EXPECT_EQ(mesh->vertices(), meshBefore);
    EXPECT_EQ(tiles->vertices(), tilesBefore);
}

TEST_F(GridGeometry, UnusableGridSizesAreRefusedWithALogLine) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Both kinds are limited to 65536 corners by 16-bit indices. The mesh counts (W + 1) x (H +
    // 1), so 256 x 255 is over with 65792. Tiles need four corners each, so 128 x 128 fits exactly
    // with 65536, while 129 x 128 would need 66048 but is still fine as a mesh. Zero, negative,
    // fractional, infinite and NaN sizes are refused by both.
    struct Case {
        Size size;
        bool tiledOk;
        bool meshOk;
    } cases[] = {
        {Size(0, 5), false, false},     {Size(5, 0), false, false},
        {Size(0, 0), false, false},     {Size(-2, 3), false, false},
        {Size(2.5f, 3), false, false},  {Size(nan, 2), false, false},
        {Size(inf, 2), false, false},   {Size(1, 1), true, true},
        {Size(255, 255), false, true},                                 // 65536 points: the most 16-bit indices reach
        {Size(256, 255), false, false}, {Size(128, 128), true, true},  // 16384 tiles
        {Size(129, 128), false, true},
    };
    Texture2D* texture = makeTexture(16, 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width) + " x " + std::to_string(c.size.height));
        // Made anew for each case, so the count holds only the lines of these two create calls.
        test::LogCapture log;
        EXPECT_EQ(HeadlessTiledGrid3D::create(c.size, texture) != nullptr, c.tiledOk);
        EXPECT_EQ(HeadlessGrid3D::create(c.size, texture) != nullptr, c.meshOk);
        // One line per refusal: 0, 1 or 2, depending on how many of the two kinds turn the size
        // down.
        EXPECT_EQ(log.count("tern: Grid: grid size"), int(!c.tiledOk) + int(!c.meshOk));
    }
}

TEST_F(GridGeometry, TextureWithoutPixelsIsRefused) {
    test::LogCapture log;
    auto* empty = new Texture2D();
    EXPECT_EQ(HeadlessGrid3D::create(Size(2, 2), empty), nullptr);
    EXPECT_EQ(HeadlessTiledGrid3D::create(Size(2, 2), nullptr), nullptr);
    EXPECT_EQ(log.count("no texture with pixels"), 2);
    // The test still holds the one reference from new, so the refused create has kept none. The
    // release below then frees the texture.
    EXPECT_EQ(empty->getReferenceCount(), 1u);
    empty->release();
}

TEST_F(GridGeometry, OwnTextureNeedsAWindowWithArea) {
    // No view: the director's window is 0 x 0 pixels.
    ASSERT_EQ(Director::getInstance()->getWinSizeInPixels().width, 0);
    const size_t texturesBefore = backend.generated.size();
    test::LogCapture log;
    EXPECT_EQ(Grid3D::create(Size(4, 4)), nullptr);
    // A rectangle with an area does not help, because the texture would be sized by the window.
    EXPECT_EQ(TiledGrid3D::create(Size(4, 4), Rect(0, 0, 10, 10)), nullptr);
    EXPECT_EQ(log.count("has no area"), 2);
    EXPECT_EQ(backend.generated.size(), texturesBefore) << "no texture made";
}

TEST_F(GridGeometry, InactiveAndUnusedByDefault) {
    auto* grid = HeadlessTiledGrid3D::create(Size(3, 3), makeTexture(30, 30));
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(grid->isActive());
    EXPECT_EQ(grid->getReuseGrid(), 0);
    // The setter only stores the rectangle. Had it rebuilt the points, tile (1, 1) would start at
    // x = 1 + 3 / 3 = 2 instead of 10.
    grid->setGridRect(Rect(1, 2, 3, 4));
    EXPECT_TRUE(grid->getGridRect().equals(Rect(1, 2, 3, 4)));
    // The points keep the rectangle they were built for.
    expectVec3(grid->getTile(Vec2(1, 1)).bl, Vec3(10, 10, 0), "unchanged");
}

using GridGeometryDeathTest = GridGeometry;

// Positions beyond the far edge are tolerated, as tested above, but fractions and negatives end
// the process. -1 is a whole number and still dies with the same message, so callers must check
// for negatives themselves.
TEST_F(GridGeometryDeathTest, NonWholePositionsAreProgrammingErrors) {
    auto* mesh = HeadlessGrid3D::create(Size(2, 2), makeTexture(8, 8));
    auto* tiles = HeadlessTiledGrid3D::create(Size(2, 2), makeTexture(8, 8));
    ASSERT_TRUE(mesh && tiles);
    EXPECT_DEATH(mesh->getVertex(Vec2(1.5f, 0)), "Numbers must be integers");
    EXPECT_DEATH(mesh->getVertex(Vec2(-1, 0)), "Numbers must be integers");
    EXPECT_DEATH(tiles->setTile(Vec2(0, 0.25f), Quad3()), "Numbers must be integers");
}

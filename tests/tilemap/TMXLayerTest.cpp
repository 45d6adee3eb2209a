/*
 * Builds tile maps from XML text or a data file and checks what their layers hold. A layer keeps
 * two views of its tiles that must agree: the array of GIDs and the quads in its texture atlas,
 * which are packed in tile order with no quad for an empty tile. Sprites for single tiles come
 * from getTileAt() and share those quads, so edits must shift their atlas indices too. The tests
 * cover positions, atlas growth and index width, editing, and the data taken over from the map.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/SpriteTestSupport.h"
#include "tern/renderer/TextureAtlas.h"
#include "tern/scene/Sprite.h"
#include "tern/tilemap/TMXLayer.h"
#include "tern/tilemap/TMXTiledMap.h"
#include "tilemap/TilemapTestSupport.h"

using namespace tern;
using namespace tern::test;

namespace {

class TMXLayerTest : public HeadlessSpriteTest {
protected:
    // The only layer ("l") of a map of w x h tiles.
    TMXLayer* layer(const std::string& orientation, int w, int h, int tw, int th, const std::vector<uint32_t>& gids,
                    const std::string& properties = "", const std::string& moreTilesets = "") {
        // The tileset's image is looked up in the directory given last, as the XML itself comes
        // from a string.
        map = TMXTiledMap::createWithXML(
            tmxMap(orientation, w, h, tw, th, csvLayer("l", w, h, gids, properties), moreTilesets), TERN_AREA_DATA_DIR);
        EXPECT_NE(map, nullptr);
        return map ? map->getLayer("l") : nullptr;
    }
    TMXLayer* filled(int w, int h, uint32_t gid = 1, const std::string& properties = "") {
        return layer("orthogonal", w, h, 32, 32, std::vector<uint32_t>(size_t(w) * size_t(h), gid), properties);
    }
    static int64_t quads(TMXLayer* layer) { return layer->getTextureAtlas()->getTotalQuads(); }

    // The map from the latest call of layer(). It is not retained here, and the next call replaces
    // the pointer.
    TMXTiledMap* map = nullptr;
};

// The value is pasted into the attribute unescaped, so it must not contain quotes or markup.
std::string vertexZProperty(const char* value) {
    return std::string("<properties><property name=\"tn_vertexz\" value=\"") + value + "\"/></properties>";
}

}  // namespace

TEST_F(TMXLayerTest, TilePositionsFollowTheOrientation) {
    // Positions are bottom-left corners with y going up, while rows count down. Orthogonal row 0
    // of 10 is at (10 - 1 - 0) * 32 = 288. Isometric (1, 0) is at x = 32 * (10 + 1 - 0 - 1) = 320
    // and y = 16 * (20 - 1 - 0 - 2) = 272. Hexagonal columns are three quarters of a tile apart,
    // 24 for a width of 32.
    const struct {
        const char* orientation;
        int tw, th;
        Vec2 tile;
        Vec2 expected;
    } cases[] = {
        {"orthogonal", 32, 32, Vec2(0, 0), Vec2(0, 288)},
        {"orthogonal", 32, 32, Vec2(3, 9), Vec2(96, 0)},
        {"isometric", 64, 32, Vec2(0, 0), Vec2(288, 288)},
        {"isometric", 64, 32, Vec2(1, 0), Vec2(320, 272)},
        {"staggered", 64, 32, Vec2(0, 1), Vec2(32, 128)},  // odd rows half a tile right, rows half a tile up
        {"staggered", 64, 32, Vec2(2, 2), Vec2(128, 112)},
        {"hexagonal", 32, 32, Vec2(1, 0), Vec2(24, 272)},  // odd columns half a tile down
    };
    for (const auto& c : cases) {
        TMXLayer* l = layer(c.orientation, 10, 10, c.tw, c.th, std::vector<uint32_t>(100, 1));
        ASSERT_NE(l, nullptr) << c.orientation;
        EXPECT_EQ(l->getPositionAt(c.tile), c.expected)
            << c.orientation << " (" << c.tile.x << "," << c.tile.y << ") gives " << l->getPositionAt(c.tile).x << ","
            << l->getPositionAt(c.tile).y;
    }
}

TEST_F(TMXLayerTest, PositionsAndSizesAreInPoints) {
    // Set before the map is made. Tile (3, 9) lies at 96 pixels, which is 48 points, and ten tiles
    // of 32 pixels make 160 points.
    env.contentScaleFactor = 2;
    TMXLayer* l = filled(10, 10);
    EXPECT_EQ(l->getPositionAt(Vec2(3, 9)), Vec2(48, 0));
    EXPECT_TRUE(l->getContentSize().equals(Size(160, 160)));
}

TEST_F(TMXLayerTest, AtlasStartsAtAThirdOfTheTilesAndGrowsAsTheyCome) {
    LogCapture logs;
    TMXLayer* l = filled(100, 100);
    // The start is 10000 * 0.35 + 1 = 3501. Each step is (capacity + 1) * 4 / 3 rounded down: 3502
    // * 4 / 3 gives 4669, and the fourth step, 11070, is the first to hold 10000 quads.
    for (const char* step : {"[3501] to [4669]", "[4669] to [6226]", "[6226] to [8302]", "[8302] to [11070]"}) {
        EXPECT_TRUE(logs.contains(std::string("resizing TextureAtlas capacity from ") + step)) << step;
    }
    EXPECT_EQ(l->getTextureAtlas()->getCapacity(), 11070);
    EXPECT_EQ(quads(l), 10000);
}

TEST_F(TMXLayerTest, EveryTileBeyondSixteenBitIndicesHasItsQuad) {
    LogCapture logs;
    // 20000 quads have 80000 vertices, more than the 65536 that 16-bit indices can address.
    TMXLayer* l = filled(200, 100, 2);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(quads(l), 20000);
    EXPECT_TRUE(l->getTextureAtlas()->hasWideIndices());
    EXPECT_FALSE(logs.contains("not drawn")) << logs.text();
    // The last tile's quad is the atlas's last one.
    Sprite* last = l->getTileAt(Vec2(199, 99));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->getAtlasIndex(), 19999);
    // Tile (199, 99) is number 99 * 200 + 199 = 19999; the bottom row is at y = 0.
    EXPECT_EQ(l->getTextureAtlas()->getQuads()[19999].bottomLeft.position, Vec3(199 * 32, 0, 0));
    l->removeTileAt(Vec2(199, 99));
    EXPECT_EQ(quads(l), 19999);
    EXPECT_EQ(l->getTileGIDAt(Vec2(199, 99)), 0u);
    // A layer that 16-bit indices reach keeps them.
    EXPECT_FALSE(filled(128, 128)->getTextureAtlas()->hasWideIndices());
}

TEST_F(TMXLayerTest, GidsComeWithoutTheirFlags) {
    TMXLayer* l = TMXTiledMap::create(tmxData("everything.tmx"))->getLayer("zlib");
    const struct {
        Vec2 tile;
        uint32_t gid;
        uint32_t flags;
    } cases[] = {
        {Vec2(0, 0), 1, 0},
        {Vec2(2, 0), 3, kFlipH},
        {Vec2(2, 1), 7, kFlipH | kFlipV},
        {Vec2(3, 2), 2, kFlipH | kFlipV | kFlipD},
        {Vec2(2, 2), 0, 0},
    };
    for (const auto& c : cases) {
        // Starts with flags set, so that a tile without flags passes only if the call writes its
        // result.
        TMXTileFlags flags = TMXTileFlipAll;
        EXPECT_EQ(l->getTileGIDAt(c.tile, &flags), c.gid) << c.tile.x << "," << c.tile.y;
        EXPECT_EQ(uint32_t(flags), c.flags) << c.tile.x << "," << c.tile.y;
    }
}

TEST_F(TMXLayerTest, EditingTilesKeepsTheAtlasInTileOrder) {
    TMXLayer* l = layer("orthogonal", 3, 1, 8, 8, {1, 0, 3});
    ASSERT_EQ(quads(l), 2);
    Sprite* third = l->getTileAt(Vec2(2, 0));
    ASSERT_NE(third, nullptr);
    // The middle tile is empty and has no quad, so the third tile has atlas index 1, while its tag
    // is its place in the layer, 2.
    EXPECT_EQ(third->getAtlasIndex(), 1);
    EXPECT_EQ(third->getTag(), 2);
    EXPECT_EQ(l->getTileAt(Vec2(2, 0)), third);
    EXPECT_EQ(l->getTileAt(Vec2(1, 0)), nullptr);

    l->setTileGID(3, Vec2(2, 0));  // the GID and flags it has: nothing happens
    EXPECT_EQ(quads(l), 2);
    l->setTileGID(2, Vec2(1, 0));  // an empty tile gets its quad between the others
    EXPECT_EQ(quads(l), 3);
    // The sprite fetched earlier must follow its quad, which the insertion moved from 1 to 2.
    EXPECT_EQ(third->getAtlasIndex(), 2);
    EXPECT_EQ(l->getTileGIDAt(Vec2(1, 0)), 2u);

    l->setTileGID(4, Vec2(0, 0), TMXTileFlags(kFlipH));
    TMXTileFlags flags;
    EXPECT_EQ(l->getTileGIDAt(Vec2(0, 0), &flags), 4u);
    EXPECT_EQ(uint32_t(flags), kFlipH);
    // Changing a tile that is already there reuses its quad, so the count stays.
    EXPECT_EQ(quads(l), 3);

    l->setTileGID(0, Vec2(0, 0));  // GID 0 removes the tile
    EXPECT_EQ(quads(l), 2);
    EXPECT_EQ(third->getAtlasIndex(), 1);
    l->removeChild(third, true);  // removing a tile's sprite empties the tile
    EXPECT_EQ(l->getTileGIDAt(Vec2(2, 0)), 0u);
    EXPECT_EQ(quads(l), 1);
}

TEST_F(TMXLayerTest, TileOfAnotherTilesetHasNoQuad) {
    LogCapture logs;
    const std::string high =
        "<tileset firstgid=\"101\" name=\"high\" tilewidth=\"8\" tileheight=\"8\"><image "
        "source=\"tiles.png\"/></tileset>";
    TMXLayer* l = layer("orthogonal", 2, 1, 8, 8, {1, 101}, "", high);
    ASSERT_NE(l, nullptr);
    // A layer draws from one tileset, here the one starting at 101. The tile with GID 1 is
    // therefore left without a quad, though the layer still loads.
    EXPECT_EQ(quads(l), 1);
    EXPECT_EQ(l->getTileAt(Vec2(0, 0)), nullptr);
    EXPECT_TRUE(logs.contains("is not drawn by this layer"));
    l->setTileGID(102, Vec2(0, 0));  // now in the layer's tileset: it gets a quad
    EXPECT_EQ(quads(l), 2);
    EXPECT_NE(l->getTileAt(Vec2(0, 0)), nullptr);
}

TEST_F(TMXLayerTest, ReleasedMapKeepsItsQuads) {
    TMXLayer* l = filled(4, 4);
    // Gives up the GID array only; what is drawn lives in the atlas and stays.
    l->releaseMap();
    EXPECT_EQ(l->getTiles(), nullptr);
    EXPECT_EQ(quads(l), 16);
}

TEST_F(TMXLayerTest, VertexZFromTheLayerProperties) {
    TMXLayer* automatic = filled(10, 10, 1, vertexZProperty("automatic"));
    // Automatic depth is the row minus the number of rows: 0 - 10 = -10 at the top and 9 - 10 = -1
    // at the bottom, so lower rows are nearer. The column does not count.
    EXPECT_EQ(automatic->getTileAt(Vec2(0, 0))->getPositionZ(), -10);
    EXPECT_EQ(automatic->getTileAt(Vec2(5, 9))->getPositionZ(), -1);
    TMXLayer* fixed = filled(2, 2, 1, vertexZProperty("-3"));
    EXPECT_EQ(fixed->getTileAt(Vec2(1, 1))->getPositionZ(), -3);
    EXPECT_EQ(filled(2, 2)->getTileAt(Vec2(1, 1))->getPositionZ(), 0);
}

TEST_F(TMXLayerTest, LayerKeepsItsRecordsData) {
    TMXTiledMap* everything = TMXTiledMap::create(tmxData("everything.tmx"));
    TMXLayer* l = everything->getLayer("zlib");
    EXPECT_EQ(l->getProperty("depth").asString(), "1");
    EXPECT_TRUE(l->getProperty("missing").isNull());
    EXPECT_TRUE(l->getLayerSize().equals(Size(4, 3)));
    EXPECT_TRUE(l->getMapTileSize().equals(Size(8, 8)));
    // The size in the description is that of a tile, not the layer's 4 x 3.
    EXPECT_EQ(l->getDescription(), "<TMXLayer | tag = 0, size = 8,8>");
    // The tileset's image size comes from the texture, so tile rectangles can be cut from it.
    EXPECT_TRUE(l->getTileSet()->_imageSize.equals(Size(32, 16)));
}

/*
 * Builds map nodes from fixture files and short TMX texts, then checks which layers become child
 * nodes, which tileset a layer draws from, how large the map is and when creation gives null.
 * Skipped layers and refusals are reported in the log, so the tests that expect them set up a
 * LogCapture before they create the map.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/SpriteTestSupport.h"
#include "tern/tilemap/TMXLayer.h"
#include "tern/tilemap/TMXTiledMap.h"
#include "tilemap/TilemapTestSupport.h"

using namespace tern;
using namespace tern::test;

namespace {

class TMXTiledMapTest : public HeadlessSpriteTest {
protected:
    // Text has no folder of its own, so the data folder is passed for finding tiles.png, which the
    // texts name without a path.
    TMXTiledMap* fromText(const std::string& text) { return TMXTiledMap::createWithXML(text, TERN_AREA_DATA_DIR); }

    // Lists the layer nodes in child order and checks on the way that each one's z order equals
    // its tag. Every child must be a TMXLayer, since the cast result is used at once.
    static std::vector<std::string> layerNames(TMXTiledMap* map) {
        std::vector<std::string> names;
        for (Node* child : map->getChildren()) {
            auto* layer = dynamic_cast<TMXLayer*>(child);
            names.push_back(layer->getLayerName());
            EXPECT_EQ(layer->getLocalZOrder(), layer->getTag()) << layer->getLayerName();
        }
        return names;
    }
};

// Names the same image as the first tileset, so a layer's choice between the two is told by the
// tileset's name.
const std::string kSecondTileset =
    "<tileset firstgid=\"101\" name=\"high\" tilewidth=\"8\" tileheight=\"8\"><image source=\"tiles.png\"/></tileset>";

}  // namespace

TEST_F(TMXTiledMapTest, OneLayerNodePerVisibleLayerWithTiles) {
    TMXTiledMap* map = TMXTiledMap::create(tmxData("everything.tmx"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(layerNames(map), (std::vector<std::string>{"zlib", "gzip", "base64", "csv", "xml"}));
    // Tags count from zero in layer order: zlib 0, gzip 1, base64 2, csv 3.
    EXPECT_EQ(map->getLayer("csv")->getTag(), 3);
    EXPECT_EQ(map->getLayer("hidden"), nullptr);
    EXPECT_EQ(map->getLayerNum(), 5);
    EXPECT_TRUE(map->getContentSize().equals(Size(32, 24)));
    EXPECT_TRUE(map->getMapSize().equals(Size(4, 3)));
    EXPECT_TRUE(map->getTileSize().equals(Size(8, 8)));
    EXPECT_EQ(map->getMapOrientation(), TMXOrientationOrthogonal);
    // GIDs 9 and 10 reach the external tileset, which then draws the whole layer.
    EXPECT_EQ(map->getLayer("zlib")->getTileSet()->_name, "external");
    EXPECT_EQ(map->getDescription(), "<TMXTiledMap | Tag = -1, Layers = 5");
}

TEST_F(TMXTiledMapTest, MapAnswersPropertiesAndObjectGroups) {
    TMXTiledMap* map = TMXTiledMap::create(tmxData("everything.tmx"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getProperty("title").asString(), "Everything");
    EXPECT_TRUE(map->getProperty("missing").isNull());
    EXPECT_EQ(map->getPropertiesForGID(4).asValueMap().at("solid").asString(), "true");
    EXPECT_TRUE(map->getPropertiesForGID(5).isNull());
    Value marker;
    // Starting from a local value makes an untouched out-pointer visible: GID 5 has no properties,
    // so the call returns false and the pointer must still hold marker's address.
    Value* found = &marker;
    EXPECT_FALSE(map->getPropertiesForGID(5, &found));
    EXPECT_EQ(found, &marker);
    EXPECT_TRUE(map->getPropertiesForGID(10, &found));
    EXPECT_EQ(found->asValueMap().at("door").asString(), "yes");
    ASSERT_NE(map->getObjectGroup("walls"), nullptr);
    EXPECT_EQ(map->getObjectGroup("roofs"), nullptr);
    EXPECT_EQ(map->getObjectGroups().size(), 1);
}

TEST_F(TMXTiledMapTest, LayersWithoutTilesKeepTheirSlots) {
    LogCapture logs;
    TMXTiledMap* map = TMXTiledMap::create(tmxData("short_layers.tmx"));
    ASSERT_NE(map, nullptr);
    // Twelve visible layers; the seven without tile data get no node but count.
    EXPECT_EQ(layerNames(map),
              (std::vector<std::string>{"csv_short", "base64_short", "xml_short", "zlib_short", "gzip_long"}));
    EXPECT_EQ(map->getLayerNum(), 12);
    EXPECT_EQ(logs.count("has no tile data; layer skipped"), 7);

    logs.clear();
    // The first layer has data, but its GIDs are all 0. It still takes slot 0, which leaves tag 1
    // to the second.
    TMXTiledMap* empty =
        fromText(tmxMap("orthogonal", 2, 1, 8, 8, csvLayer("empty", 2, 1, {0, 0}) + csvLayer("full", 2, 1, {1, 2})));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(logs.contains("tern: Warning: TMX Layer 'empty' has no tiles"));
    EXPECT_EQ(empty->getLayer("full")->getTag(), 1);
    EXPECT_EQ(empty->getLayerNum(), 2);
}

TEST_F(TMXTiledMapTest, MapWithoutTilesetFails) {
    LogCapture logs;
    EXPECT_EQ(TMXTiledMap::create(tmxData("no_tileset.tmx")), nullptr);
    EXPECT_TRUE(logs.contains("TMXTiledMap: Map not found. Please check the filename."));
    EXPECT_TRUE(logs.contains("map " + tmxData("no_tileset.tmx") + " has no tileset"));
    EXPECT_EQ(TMXTiledMap::create(tmxData("self.tmx")), nullptr);  // its only tileset file names itself
    EXPECT_EQ(TMXTiledMap::create(tmxData("missing.tmx")), nullptr);
    EXPECT_EQ(TMXTiledMap::create(tmxData("infinite.tmx")), nullptr);
}

TEST_F(TMXTiledMapTest, ATilesetImageThatCannotBeDecodedIsNamedWithItsTileset) {
    LogCapture logs;
    TMXTiledMap* map = TMXTiledMap::create(tmxData("gif_tileset.tmx"));
    ASSERT_NE(map, nullptr);
    // An image that fails to load does not stop the map from being created; the layer just gets no
    // node.
    EXPECT_TRUE(map->getChildren().empty());
    EXPECT_EQ(logs.count("tern: unsupported image format! (" + tmxData("tiles.gif") + ")"), 1) << logs.text();
    EXPECT_EQ(
        logs.count("Layer 'ground': the image " + tmxData("tiles.gif") + " of tileset 'grey' could not be loaded"), 1)
        << logs.text();
}

TEST_F(TMXTiledMapTest, LayerDrawsFromTheHighestTilesetItReaches) {
    // Flip flags sit in the top bits and must not sway the choice: 1 | kFlipH is 2147483649, far
    // above 101, yet that layer stays with "tiles".
    const struct {
        std::vector<uint32_t> gids;
        const char* tileset;
    } cases[] = {
        {{1, 50}, "tiles"},
        {{1, 101}, "high"},
        {{1 | kFlipH, 2}, "tiles"},
        {{0, 101 | kFlipV}, "high"},
    };
    for (const auto& c : cases) {
        TMXTiledMap* map = fromText(tmxMap("orthogonal", 2, 1, 8, 8, csvLayer("l", 2, 1, c.gids), kSecondTileset));
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getLayer("l")->getTileSet()->_name, c.tileset) << c.gids[1];
    }
}

TEST_F(TMXTiledMapTest, LayerContentSizesGrowTheMap) {
    // The header gives 1 x 1 tile, or 8 x 8. The layers measure 32 x 8 and 8 x 24, so the width
    // comes from one and the height from the other.
    TMXTiledMap* map = fromText(
        tmxMap("orthogonal", 1, 1, 8, 8,
               csvLayer("wide", 4, 1, {1, 1, 1, 1}) + csvLayer("tall", 1, 3, {1, 1, 1}) + csvLayer("wide", 1, 1, {2})));
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->getContentSize().equals(Size(32, 24)));
    EXPECT_EQ(map->getLayer("wide")->getTag(), 0);  // the first of two with that name
}

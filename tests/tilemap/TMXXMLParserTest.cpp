/*
 * Reads TMX from fixture files and inline texts and checks the records that result: layers with
 * their GID arrays, tilesets, properties and objects. Most tests go through read or readText, look
 * a record up by name and compare plain values taken from it. Malformed input is checked twice, by
 * what the record holds and by the lines captured in the log, so a changed message breaks tests
 * here too. The last two tests skip the reader and work on bare records: the tile rectangle
 * arithmetic and the ownership of the tile array.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "scene/SpriteTestSupport.h"
#include "support/LiveHeap.h"
#include "tern/tilemap/TMXXMLParser.h"
#include "tilemap/TilemapTestSupport.h"

using namespace tern;
using namespace tern::test;

namespace {

// The 4 x 3 grid shared by five layers of everything.tmx, row by row. It mixes single flip flags,
// combined flags, an empty cell and GIDs of both tilesets, so a decoder that loses the top bits or
// drops zeros fails.
const std::vector<uint32_t> kEverythingGids = {1,
                                               2,
                                               3 | kFlipH,
                                               4,
                                               5 | kFlipV,
                                               6 | kFlipD,
                                               7 | kFlipH | kFlipV,
                                               8,
                                               9,
                                               10 | kFlipH,
                                               0,
                                               2 | kFlipH | kFlipV | kFlipD};

class TMXReaderTest : public HeadlessSpriteTest {
protected:
    // Uses EXPECT because a fatal ASSERT needs a function returning void. A failed read is
    // therefore reported with its name, but the null still goes back to the caller.
    TMXMapInfo* read(const std::string& name) {
        TMXMapInfo* info = TMXMapInfo::create(tmxData(name));
        EXPECT_NE(info, nullptr) << name;
        return info;
    }
    // A map of the given layer elements (and anything else) around one tileset of 8 x 8 tiles.
    TMXMapInfo* readText(const std::string& body, const std::string& mapAttributes = "version=\"1.0\"") {
        // The attributes passed in replace the default version rather than add to it. The body
        // follows the tileset, so its layers can use GIDs from 1 on.
        const std::string text = "<map " + mapAttributes +
                                 " orientation=\"orthogonal\" width=\"4\" height=\"3\" tilewidth=\"8\" "
                                 "tileheight=\"8\"><tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" "
                                 "tileheight=\"8\"><image source=\"tiles.png\"/></tileset>" +
                                 body + "</map>";
        return TMXMapInfo::createWithXML(text, TERN_AREA_DATA_DIR);
    }
};

}  // namespace

TEST_F(TMXReaderTest, EveryEncodingReadsTheSameTilesWithTheirFlags) {
    TMXMapInfo* info = read("everything.tmx");
    // The CSV and XML layers come after base64 layers: each data element is decoded by its own encoding.
    for (const char* name : {"zlib", "gzip", "base64", "csv", "xml"}) {
        // One table serves all five layers, so a difference points to the decoder of the named
        // encoding and not to the data.
        EXPECT_EQ(gidsOf(layerNamed(info, name)), kEverythingGids) << name;
    }
    EXPECT_EQ(info->getOrientation(), TMXOrientationOrthogonal);
    EXPECT_TRUE(info->getMapSize().equals(Size(4, 3)));
    EXPECT_TRUE(info->getTileSize().equals(Size(8, 8)));
}

TEST_F(TMXReaderTest, ExternalTilesetTakesTheReferencesFirstGidAndTheMapsFolder) {
    TMXMapInfo* info = read("everything.tmx");
    ASSERT_EQ(info->getTilesets().size(), 2);
    TMXTilesetInfo* inner = info->getTilesets().at(0);
    TMXTilesetInfo* external = info->getTilesets().at(1);
    EXPECT_EQ(inner->_name, "tiles");
    EXPECT_EQ(inner->_firstGid, 1);
    EXPECT_EQ(external->_name, "external");
    // The number comes from the map's reference to the file. The inner tileset starts at 1 and
    // this one at 9, so GID 9 is the external tileset's first tile.
    EXPECT_EQ(external->_firstGid, 9);
    EXPECT_EQ(info->getExternalTilesetFileName(), "external.tsx");
    for (TMXTilesetInfo* tileset : {inner, external}) {
        EXPECT_EQ(tileset->_rawSourceImage, "tiles.png");
        // The raw name stays as written while this one is joined to a folder. Both tilesets must
        // end up with the same full path, wherever their elements were read.
        EXPECT_EQ(tileset->_sourceImage, tmxData("tiles.png"));
        EXPECT_TRUE(tileset->_tileSize.equals(Size(8, 8)));
    }
}

TEST_F(TMXReaderTest, PropertiesLandOnTheirRecords) {
    TMXMapInfo* info = read("everything.tmx");
    // A property directly inside a tileset goes to the map: no tile had come yet.
    EXPECT_EQ(textOf(info->getProperties(), "title"), "Everything");
    EXPECT_EQ(textOf(info->getProperties(), "terrain"), "grass");
    EXPECT_EQ(textOf(layerNamed(info, "zlib")->getProperties(), "depth"), "1");
    EXPECT_EQ(textOf(layerNamed(info, "csv")->getProperties(), "after"), "data");  // after its data element
    // Tile ids count from each tileset's first GID; the external one's from the reference's.
    EXPECT_EQ(textOf(info->getTileProperties().at(4).asValueMap(), "solid"), "true");
    // GID 10 is tile id 1 of the external tileset: 9 + 1.
    EXPECT_EQ(textOf(info->getTileProperties().at(10).asValueMap(), "door"), "yes");
    ASSERT_EQ(info->getObjectGroups().size(), 1);
    TMXObjectGroup* walls = info->getObjectGroups().at(0);
    EXPECT_EQ(textOf(walls->getProperties(), "kind"), "wall");
    // An object's properties share one map with its computed keys such as x and width, so they are
    // looked up on the object itself.
    EXPECT_EQ(textOf(walls->getObjects().at(0).asValueMap(), "hp"), "3");
}

TEST_F(TMXReaderTest, LayerAttributes) {
    TMXMapInfo* info = read("everything.tmx");
    const TMXLayerInfo* hidden = layerNamed(info, "hidden");
    EXPECT_FALSE(hidden->_visible);
    EXPECT_EQ(hidden->_opacity, 127);
    EXPECT_EQ(hidden->_offset, Vec2(1, 2));
    const TMXLayerInfo* shown = layerNamed(info, "zlib");
    EXPECT_TRUE(shown->_visible);
    EXPECT_EQ(shown->_opacity, 255);

    // The word "no" does not hide a layer, while "false" does. Both layers lack a data element and
    // still get a record.
    TMXMapInfo* texts = readText(
        "<layer name=\"no\" visible=\"no\" width=\"1\" height=\"1\"/>"
        "<layer name=\"false\" visible=\"false\" width=\"1\" height=\"1\"/>");
    EXPECT_TRUE(layerNamed(texts, "no")->_visible);
    EXPECT_FALSE(layerNamed(texts, "false")->_visible);
}

TEST_F(TMXReaderTest, ObjectsAreRectanglesPolygonsAndPolylinesFromTheMapsBottom) {
    TMXMapInfo* info = read("everything.tmx");
    const ValueVector& objects = info->getObjectGroups().at(0)->getObjects();
    ASSERT_EQ(objects.size(), 3u);
    // Group offset x 1 tile = 8 px. The box's bottom edge: 3 rows x 8 - y 0 - height 8 = 16.
    const ValueMap& box = objects[0].asValueMap();
    EXPECT_EQ(textOf(box, "name"), "box");
    EXPECT_EQ(textOf(box, "type"), "crate");
    EXPECT_EQ(textOf(box, "id"), "1");
    EXPECT_FLOAT_EQ(box.at("x").asFloat(), 16);
    EXPECT_FLOAT_EQ(box.at("y").asFloat(), 16);
    EXPECT_FLOAT_EQ(box.at("width").asFloat(), 16);
    EXPECT_FLOAT_EQ(box.at("height").asFloat(), 8);

    // Turns a list of point maps into integer pairs that compare with ==. Polygons keep their list
    // under "points" and polylines under "polylinePoints", so the key also tells the kind of
    // shape.
    auto points = [](const ValueMap& object, const char* key) {
        std::vector<std::pair<int, int>> result;
        for (const Value& point : object.at(key).asValueVector())
            result.emplace_back(point.asValueMap().at("x").asInt(), point.asValueMap().at("y").asInt());
        return result;
    };
    const ValueMap& triangle = objects[1].asValueMap();
    EXPECT_FLOAT_EQ(triangle.at("x").asFloat(), 8);
    EXPECT_FLOAT_EQ(triangle.at("y").asFloat(), 16);
    EXPECT_EQ(points(triangle, "points"), (std::vector<std::pair<int, int>>{{8, 0}, {16, 0}, {16, 8}}));
    EXPECT_EQ(points(objects[2].asValueMap(), "polylinePoints"), (std::vector<std::pair<int, int>>{{8, 0}, {12, 4}}));
}

TEST_F(TMXReaderTest, ObjectPositionsAreInPoints) {
    // Must be set before the map is read, because positions are converted while the object records
    // are filled. With a factor of 2, the box's x, y and width of 16 each become 8.
    env.contentScaleFactor = 2;
    const ValueMap& box = read("everything.tmx")->getObjectGroups().at(0)->getObjects().at(0).asValueMap();
    EXPECT_FLOAT_EQ(box.at("x").asFloat(), 8);
    EXPECT_FLOAT_EQ(box.at("y").asFloat(), 8);
    EXPECT_FLOAT_EQ(box.at("width").asFloat(), 8);
}

TEST_F(TMXReaderTest, ShortLongMissingAndDamagedTileData) {
    LogCapture logs;
    TMXMapInfo* info = read("short_layers.tmx");
    const std::vector<uint32_t> none;
    // Layers with usable data hold exactly 4 x 3 = 12 GIDs: short data is filled up with zeros and
    // surplus data is cut off. An empty list stands for a layer that keeps its record but gets no
    // array.
    const struct {
        const char* layer;
        std::vector<uint32_t> gids;
    } cases[] = {
        {"csv_short", {1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0}},
        {"base64_short", {1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"xml_short", {1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"zlib_short", {1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0}},
        {"gzip_long", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"no_data", none},
        {"bad_compression", none},
        {"bad_base64", none},
        {"bad_zlib", none},
        {"huge", none},       // 5000 x 5000: above the largest side read
        {"zero_zlib", none},  // no tiles to inflate into: must not loop
        {"fraction", none},   // 2.5 tiles wide
    };
    for (const auto& c : cases) {
        const TMXLayerInfo* layer = layerNamed(info, c.layer);
        ASSERT_NE(layer, nullptr) << c.layer;
        EXPECT_EQ(gidsOf(layer), c.gids) << c.layer;
        // gidsOf gives an empty list both for a null array and for one of no tiles, so the pointer
        // is checked as well.
        if (c.gids.empty()) {
            EXPECT_EQ(layer->_tiles, nullptr) << c.layer;
        }
    }
    EXPECT_EQ(logs.count("TMX: unsupported compression method"), 1);
    // The two are zlib_short and gzip_long, whose data inflates to a length other than that of 12
    // GIDs. The message does not cost them their tiles.
    EXPECT_EQ(logs.count("inflatedLen should be equal to sizeHint!"), 2);
    EXPECT_EQ(logs.count("tern: TiledMap: decode data error"), 1);
    EXPECT_EQ(logs.count("tern: TiledMap: inflate data error"), 1);
    // Logged for huge, zero_zlib and fraction. The sides are checked before any array is made,
    // which is what keeps zero_zlib from being inflated.
    EXPECT_EQ(logs.count("sides must be whole numbers from 1 to 4096"), 3);
}

TEST_F(TMXReaderTest, TilesetFilesAreReadOneLevelDeep) {
    LogCapture logs;
    // self.tsx names itself; cycle_a.tsx names cycle_b.tsx, which names cycle_a.tsx.
    EXPECT_TRUE(read("self.tmx")->getTilesets().empty());
    TMXMapInfo* cycle = read("cycle.tmx");
    // The file named by the map is read and its tileset kept, but the file named inside it is not
    // opened. That ends the cycle after "a"; self.tsx holds nothing but the reference and so gives
    // no tileset.
    ASSERT_EQ(cycle->getTilesets().size(), 1);
    EXPECT_EQ(cycle->getTilesets().at(0)->_name, "a");
    EXPECT_EQ(cycle->getTilesets().at(0)->_firstGid, 1);
    EXPECT_EQ(logs.count("only one level is read"), 2);
}

TEST_F(TMXReaderTest, ElementsOutsideTheirContainersAreIgnored) {
    // Each stray element is logged and skipped, and reading goes on: the proper tileset and the
    // "ground" layer must still arrive complete.
    LogCapture logs;
    TMXMapInfo* info = read("orphans.tmx");
    EXPECT_TRUE(info->getTileProperties().empty());
    EXPECT_TRUE(info->getObjectGroups().empty());
    EXPECT_TRUE(info->getProperties().empty());  // the orphans' properties went nowhere
    ASSERT_EQ(info->getTilesets().size(), 1);
    EXPECT_EQ(info->getTilesets().at(0)->_rawSourceImage, "tiles.png");
    EXPECT_EQ(gidsOf(layerNamed(info, "ground")), (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_TRUE(logs.contains("tile element before any tileset"));
    EXPECT_TRUE(logs.contains("object element before any object group"));
    EXPECT_TRUE(logs.contains("points outside any object"));
    EXPECT_TRUE(logs.contains("polylinePoints outside any object"));
    EXPECT_TRUE(logs.contains("data element outside any layer"));
}

TEST_F(TMXReaderTest, CsvAndXmlTileCounting) {
    // Four ways to miscount. In "csv" a line break follows a comma and must not add a tile. In
    // "flag" the number exceeds a signed 32-bit integer, so it has to be parsed as unsigned to
    // keep its top bit. In "xml" five tiles come for 2 x 2 cells and the fifth is dropped. In
    // "lines" the white space inside the base64 text has to be skipped to get the 8 bytes of two
    // GIDs.
    TMXMapInfo* info = readText(
        "<layer name=\"csv\" width=\"3\" height=\"2\"><data encoding=\"csv\">\n1,2,3,\n4,5,6\n</data></layer>"
        "<layer name=\"flag\" width=\"1\" height=\"1\"><data encoding=\"csv\">2147483649</data></layer>"
        "<layer name=\"xml\" width=\"2\" height=\"2\"><data><tile gid=\"1\"/><tile gid=\"2\"/>"
        "<tile gid=\"3\"/><tile gid=\"4\"/><tile gid=\"5\"/></data></layer>"
        "<layer name=\"lines\" width=\"2\" height=\"1\"><data encoding=\"base64\">\n    AQAA\n    AAIA\n"
        "    AAA=\n  </data></layer>");
    EXPECT_EQ(gidsOf(layerNamed(info, "csv")), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(gidsOf(layerNamed(info, "flag")), (std::vector<uint32_t>{1 | kFlipH}));
    EXPECT_EQ(gidsOf(layerNamed(info, "xml")), (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(gidsOf(layerNamed(info, "lines")), (std::vector<uint32_t>{1, 2}));
}

TEST_F(TMXReaderTest, DuplicatePropertiesAndPropertiesWithoutAReceiver) {
    LogCapture logs;
    TMXMapInfo* info = readText(
        "<properties><property name=\"p\" value=\"first\"/><property name=\"p\" value=\"second\"/></properties>"
        "<objectgroup name=\"g\"><object name=\"o\" x=\"1\" y=\"0\"><properties>"
        "<property name=\"q\" value=\"first\"/><property name=\"q\" value=\"second\"/>"
        "<property name=\"x\" value=\"99\"/></properties></object>"
        "<properties><property name=\"late\" value=\"1\"/></properties></objectgroup>");
    EXPECT_EQ(textOf(info->getProperties(), "p"), "first");  // the map keeps the first
    const ValueMap& object = info->getObjectGroups().at(0)->getObjects().at(0).asValueMap();
    EXPECT_EQ(textOf(object, "q"), "second");  // an object keeps the last
    EXPECT_EQ(textOf(object, "x"), "99");      // and its properties replace computed keys
    // The object's end tag closed the group for properties.
    EXPECT_EQ(textOf(info->getObjectGroups().at(0)->getProperties(), "late"), "<missing>");
    // A property that finds no receiver is not passed on to the map or the group; the log line
    // with its name and value is all that remains of it.
    EXPECT_TRUE(logs.contains("Parent element is unsupported. Cannot add property named 'late' with value '1'"));
}

TEST_F(TMXReaderTest, VersionAndOrientationMessages) {
    LogCapture logs;
    TMXMapInfo* info = readText("", "version=\"1.1\"");
    // An unknown version is reported, but the map is still read.
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(logs.count("tern: TMXFormat: Unsupported TMX version: 1.1"), 1);
    logs.clear();
    // Orientation names are compared with case, so "Isometric" is not recognised. The record is
    // made all the same, and the message shows the numeric orientation.
    const std::string capitalised = "<map version=\"1.0\" orientation=\"Isometric\" width=\"1\" height=\"1\"/>";
    EXPECT_NE(TMXMapInfo::createWithXML(capitalised, ""), nullptr);
    EXPECT_TRUE(logs.contains("tern: TMXFomat: Unsupported orientation: 0"));
}

TEST_F(TMXReaderTest, InfiniteMapsAreRefusedInOneLineNamingTheMap) {
    // Leaves out any attribute marking the map as infinite, and its chunk holds the full 4 x 4 =
    // 16 GIDs. The chunk element alone must therefore cause the refusal.
    const std::string chunked =
        "<map version=\"1.0\" orientation=\"orthogonal\" width=\"4\" height=\"4\" tilewidth=\"8\" "
        "tileheight=\"8\"><layer name=\"l\" width=\"4\" height=\"4\"><data encoding=\"csv\">"
        "<chunk x=\"0\" y=\"0\" width=\"4\" height=\"4\">1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1</chunk></data></layer></map>";
    // The reads are wrapped in functions so that they run inside the loop, after that case's
    // LogCapture exists. Text without a file appears in the message as "(TMX text)".
    const struct {
        const char* what;
        std::function<TMXMapInfo*()> read;
        std::string name;
    } cases[] = {
        {"file", [] { return TMXMapInfo::create(tmxData("infinite.tmx")); }, tmxData("infinite.tmx")},
        {"chunks without the attribute", [&] { return TMXMapInfo::createWithXML(chunked, ""); }, "(TMX text)"},
    };
    for (const auto& c : cases) {
        LogCapture logs;
        EXPECT_EQ(c.read(), nullptr) << c.what;
        // The reader has to stop at the first sign of an infinite map; going on would add lines
        // about the layer's data.
        ASSERT_EQ(logs.lines().size(), 1u) << c.what << ": " << logs.text();
        EXPECT_TRUE(logs.contains("map " + c.name + " refused: infinite maps with chunks are not supported"))
            << logs.text();
    }
}

TEST_F(TMXReaderTest, UnreadableInputGivesNoRecord) {
    EXPECT_EQ(TMXMapInfo::create(tmxData("missing.tmx")), nullptr);
    EXPECT_EQ(TMXMapInfo::createWithXML("", ""), nullptr);
}

TEST(TMXTilesetInfo, RectForGid) {
    // The index is the GID without flags minus the first GID; its column and row come from
    // dividing by the number of columns. In the first case 256 / 32 gives 8 columns, and GID 10
    // has index 9, so column 1, row 1 and the corner (32, 32). Margin and spacing shift it: with 7
    // columns, GID 8 has index 7, which starts row 1 at y = 1 + 34 = 35.
    const struct {
        float imageWidth, tile;
        int margin, spacing, firstGid;
        uint32_t gid;
        Rect expected;
    } cases[] = {
        {256, 32, 0, 0, 1, 10, Rect(32, 32, 32, 32)},
        {256, 32, 0, 0, 1, 10 | kFlipH | kFlipD, Rect(32, 32, 32, 32)},  // flags ignored
        {256, 32, 1, 2, 1, 1, Rect(1, 1, 32, 32)},                       // first tile at the margin
        {256, 32, 1, 2, 1, 8, Rect(1, 35, 32, 32)},                      // (256 - 1 + 2) / 34 = 7 columns
        {100, 32, 2, 0, 1, 4, Rect(2, 34, 32, 32)},                      // one margin counted: 3 columns
        {4, 32, 0, 0, 1, 3, Rect(0, 64, 32, 32)},                        // narrower than a tile: one column
        {0, 0, 0, 0, 1, 3, Rect(0, 0, 0, 0)},                            // nothing to divide by
    };
    for (const auto& c : cases) {
        TMXTilesetInfo tileset;
        // The height plays no part in the result: the one-column case expects y = 64, already past
        // the bottom of this image.
        tileset._imageSize = Size(c.imageWidth, 64);
        tileset._tileSize = Size(c.tile, c.tile);
        tileset._margin = c.margin;
        tileset._spacing = c.spacing;
        tileset._firstGid = c.firstGid;
        const Rect rect = tileset.getRectForGID(c.gid);
        EXPECT_TRUE(rect.equals(c.expected)) << c.imageWidth << " " << c.gid << ": " << rect.origin.x << ","
                                             << rect.origin.y << " " << rect.size.width << "x" << rect.size.height;
    }
}

TEST(TMXLayerInfo, FreesItsTilesOnlyWhileItOwnsThem) {
    // The array is far larger than the record, so the heap's count of live bytes tells whether it went;
    // half of it is the line, since the sanitizer's allocator counts others' small blocks late.
    constexpr long kBytes = 64 * 1024;
    for (bool owns : {true, false}) {
        auto* tiles = static_cast<uint32_t*>(std::malloc(kBytes));
        ASSERT_NE(tiles, nullptr);
        auto* layer = new TMXLayerInfo();
        // The record takes a bare pointer, and the flag set next decides who has to free it.
        layer->_tiles = tiles;
        layer->_ownsTiles = owns;
        // Measured after both allocations, so the difference comes from release alone, which drops
        // the last reference and destroys the record.
        const long before = long(liveHeapBytes());
        layer->release();
        const long freed = before - long(liveHeapBytes());
        if (owns) {
            EXPECT_GE(freed, kBytes / 2);
        } else {
            // This has to be an ASSERT: if the record did free the array, the test must stop
            // before the next line frees it a second time.
            ASSERT_LT(freed, kBytes / 2) << "a record that gave its tiles away freed them";
            std::free(tiles);
        }
    }
}

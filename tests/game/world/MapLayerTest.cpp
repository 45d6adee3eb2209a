// Headless: the game world on small written maps and on the generated match maps: UIDs, size, the
// host's map elements, a client built from the host's records, refused maps, paths and clearing.
#include "game/world/MapLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <box2d/box2d.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "game/elements/DefaultElementLayer.h"
#include "game/elements/StaticElement.h"
#include "game/net/ElementData.h"
#include "game/world/MyContactListener.h"
#include "game/world/OuterWall.h"
#include "game/world/WorldTestSupport.h"
#include "support/LogCapture.h"
#include "tern/tilemap/TMXTiledMap.h"

using game::test::TinyMap;
using game::test::WorldTest;

namespace {

constexpr GameElementType kNone = GameElementType(0);

// Every element of a world as (kind, uid, x, y), sorted.
std::vector<std::tuple<int, int, int, int>> contents(MapLayer* world) {
    std::vector<std::tuple<int, int, int, int>> items;
    for (ElementData* data : world->getAllElementsDataList()) {
        items.emplace_back(data->getType(), data->getElementUID(), data->getValue("x"), data->getValue("y"));
    }
    std::sort(items.begin(), items.end());
    return items;
}

struct MapLayerTest : WorldTest {
    MapLayer* load(const TinyMap& map, bool host) { return MapLayer::create(map.writeTo(folder, "tiny.tmx"), host); }
    // Clears a world the way the match layer does at the end of a map.
    static void finish(MapLayer* world) {
        if (world->getFullContainer()->getParent()) world->getFullContainer()->removeFromParent();
        world->removeAll();
    }
};

}  // namespace

TEST_F(MapLayerTest, HostDrawsUIDsInStepsOfAHundredAndAClientNever) {
    TinyMap map;
    MapLayer* host = load(map, true);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->getNextHostElementUIDSeed(), 1);
    EXPECT_EQ(host->getNextHostElementUIDSeed(), 101);
    EXPECT_EQ(host->getNextHostElementUIDSeed(), 201);
    EXPECT_TRUE(host->getSize().equals(tern::Size(640, 384)));
    finish(host);
    EXPECT_TRUE(host->getSize().equals(tern::Size(10000, 10000)));
}

TEST_F(MapLayerTest, HostBuildsTheElementLayerRowByRowAndAClientOnlyTheWalls) {
    TinyMap map;
    map.elements.assign(size_t(map.columns * map.rows), 0);
    map.elements[0] = 33;        // the reference tile: no element
    map.elements[2] = 33 + 16;   // row 0: spawn point of team 0
    map.elements[11] = 33 + 12;  // row 1: goal 20
    map.elements[12] = 33;       // the reference id again: no element, no UID
    map.elements[25] = 33 + 17;  // row 2: spawn point of team 1
    map.elements[30] = 33 + 99;  // row 3: an id without an element (logged)
    map.walls = {{0, 0, 640, 64}};

    tern::test::LogCapture log;
    MapLayer* host = load(map, true);
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(log.contains("invalid element 99"));
    auto sensors = host->getStaticElementListByType(ELEMENT_SENSOR_SPAWN_TEAM0, ELEMENT_SENSOR_GOAL_TEAM0,
                                                    ELEMENT_SENSOR_SPAWN_TEAM1, kNone, kNone);
    ASSERT_EQ(sensors.size(), 3);
    // Tile (2, 0) of a 6-row map: (2 * 64 + 32, 384 - 32).
    EXPECT_EQ(sensors.at(0)->getElementPosition(), tern::Vec2(160, 352));
    // Three sensors and the unknown id asked the factory: four seeds drawn.
    EXPECT_EQ(host->getNextHostElementUIDSeed(), 401);
    EXPECT_EQ(host->getStaticElementListByType(ELEMENT_WALL, kNone, kNone, kNone, kNone).size(), 1);

    MapLayer* client = load(map, false);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->getTotalElements(), 1);  // the wall
    EXPECT_EQ(client->getNextHostElementUIDSeed(), 1);
    finish(host);
    finish(client);
}

TEST_F(MapLayerTest, AMapWithoutOneOfItsFourLayersIsRefused) {
    for (const char* layer : {"ground1", "ground2", "elements", "upperlayer"}) {
        TinyMap map;
        map.skip = layer;
        tern::test::LogCapture log;
        EXPECT_EQ(load(map, true), nullptr) << layer;
        EXPECT_TRUE(log.contains(std::string("has no tile layer \"") + layer + "\"; map refused")) << layer;
    }
    tern::test::LogCapture log;
    EXPECT_EQ(MapLayer::create("no-such-map.tmx", false), nullptr);
    EXPECT_TRUE(log.contains("unknown map name no-such-map.tmx"));
}

TEST_F(MapLayerTest, PathsTurnAtWallsAndEndAtTheGoal) {
    TinyMap map;
    map.walls = {{192, 64, 64, 320}};  // TMX y from the top: column 3, rows 0 to 4 of the world
    MapLayer* world = load(map, false);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->calculatePath(tern::Vec2(10, 10), tern::Vec2(10, 300)),
              std::vector<tern::Vec2>{tern::Vec2(10, 300)});
    tern::Vec2 inWall(200, 100);
    EXPECT_TRUE(world->hasCollision(inWall));
    std::vector<tern::Vec2> around = world->calculatePath(tern::Vec2(96, 96), tern::Vec2(352, 96));
    ASSERT_GE(around.size(), 2u);
    EXPECT_EQ(around.back(), tern::Vec2(352, 96));
    for (tern::Vec2 point : around) EXPECT_FALSE(world->hasCollision(point)) << point.x << "," << point.y;
    finish(world);
}

TEST_F(MapLayerTest, ClearingDestroysEveryBodyAndDetachesTheContactList) {
    TinyMap map;
    map.walls = {{0, 0, 640, 64}, {0, 320, 640, 64}};
    MapLayer* world = load(map, true);
    ASSERT_NE(world, nullptr);
    world->retain();
    EXPECT_EQ(world->getWorld()->GetBodyCount(), 3);  // two walls and the ground body
    finish(world);
    EXPECT_EQ(world->getWorld()->GetBodyCount(), 0);
    EXPECT_EQ(world->getMap(), nullptr);
    EXPECT_EQ(world->getContactListener(), nullptr);
    world->release();
}

TEST_F(MapLayerTest, AClientBuiltFromTheHostsRecordsHoldsTheSameElements) {
    AnimationCacheLoader::sharedInstance();
    for (const char* name : {"dmk-map-1-regular.tmx", "dmk-map-2-regular.tmx"}) {
        MapLayer* host = MapLayer::create(name, true);
        MapLayer* client = MapLayer::create(name, false);
        ASSERT_NE(host, nullptr) << name;
        ASSERT_NE(client, nullptr) << name;
        int refused = 0;
        for (ElementData* data : host->getAllElementsDataList()) {
            // The walls come from the map on every peer; a joining client is sent everything else.
            if (data->getType() == ELEMENT_WALL) continue;
            if (!client->addExistingElement(data)) ++refused;
        }
        EXPECT_EQ(refused, 0) << name;
        EXPECT_EQ(contents(client), contents(host)) << name;
        EXPECT_GT(host->getStaticElementListByType(ELEMENT_SENSOR_SPAWN_TEAM0, kNone, kNone, kNone, kNone).size(), 0u);
        finish(host);
        finish(client);
    }
}

// The camera may show the world above the map's top edge, drawn as more of its wall, and lets the
// score bar cover the top wall found from the map's walls.
TEST_F(MapLayerTest, TheTopWallIsFoundFromTheWallsAlongTheTopEdgeAndTheWallGoesOnAboveTheMap) {
    const struct {
        const char* what;
        std::vector<std::vector<int>> walls;  // x, y down from the top, width, height
        float depth;
    } cases[] = {
        {"an outer wall, and beside the goal one below it",
         {{0, 0, 640, 64}, {0, 64, 200, 64}, {440, 64, 200, 64}},
         128},
        {"one row", {{0, 0, 640, 64}}, 64},
        {"a wall that does not reach the edge", {{0, 64, 640, 64}}, 0},
        {"a side wall alone", {{0, 0, 64, 384}, {0, 64, 64, 64}}, 0},
        {"no walls", {}, 0},
    };
    for (const auto& c : cases) {
        TinyMap map;
        map.walls = c.walls;
        MapLayer* world = load(map, false);
        ASSERT_NE(world, nullptr) << c.what;
        EXPECT_EQ(world->getTopWallDepth(), c.depth) << c.what;
        // Each tile layer's top row, twelve times over, drawn only once the view reaches above the map.
        EXPECT_EQ(world->getDrawnAbove(), 12 * 64.0f) << c.what;
        const auto shown = [world] {
            int n = 0;
            for (tern::Node* child : world->getMap()->getChildren()) {
                if (child->getName() == outer_wall::kNodeName) n += child->isVisible() ? 1 : 100;
            }
            return n;
        };
        EXPECT_EQ(shown(), 300) << c.what;  // three layers, hidden
        world->showDrawnAbove(true);
        EXPECT_EQ(shown(), 3) << c.what;
        finish(world);
    }
    AnimationCacheLoader::sharedInstance();
    for (const char* name : {"dmk-map-1-regular.tmx", "dmk-map-2-regular.tmx"}) {
        MapLayer* world = MapLayer::create(name, false);
        ASSERT_NE(world, nullptr) << name;
        EXPECT_EQ(world->getTopWallDepth(), 192.0f) << name;
        finish(world);
    }
}

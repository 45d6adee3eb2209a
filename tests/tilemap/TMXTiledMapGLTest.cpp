// Under Xvfb: a TMX map drawn by the director, its pixels compared with the tileset picture.
#include <gtest/gtest.h>

#include "action/WindowGLTestSupport.h"  // epoxy and GLFW first
#include "tern/platform/Image.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/TextureAtlas.h"
#include "tern/scene/Scene.h"
#include "tern/tilemap/TMXLayer.h"
#include "tern/tilemap/TMXTiledMap.h"
#include "tilemap/TilemapTestSupport.h"

using namespace tern;

namespace {

constexpr int kTile = 8;

class TMXTiledMapGL : public test::WindowGLTest {
protected:
    void SetUp() override {
        WindowGLTest::SetUp();
        tileset = new Image();
        ASSERT_TRUE(tileset->initWithImageFile(test::tmxData("tiles.png")));
    }
    void TearDown() override {
        if (tileset) tileset->release();
        WindowGLTest::TearDown();
    }
    // Pixel (u, v) from the top-left of tile `gid` in tiles.png (4 tiles a row).
    Color4B tilesetPixel(int gid, int u, int v) const {
        const int x = ((gid - 1) % 4) * kTile + u;
        const int y = ((gid - 1) / 4) * kTile + v;
        const unsigned char* p = tileset->getData() + (size_t(y) * size_t(tileset->getWidth()) + size_t(x)) * 4;
        return Color4B(p[0], p[1], p[2], p[3]);
    }
    // Pixel (u, v) from the top-left of the tile at (column, row) of the 64 x 64 window.
    static Color4B screenPixel(int column, int row, int u, int v) {
        return readPixel(column * kTile + u, test::kWindowSize - row * kTile - 1 - v);
    }

    Image* tileset = nullptr;
};

}  // namespace

TEST_F(TMXTiledMapGL, TilesDrawInTheirColoursAndFlips) {
    TMXTiledMap* map = TMXTiledMap::create(test::tmxData("draw.tmx"));
    ASSERT_NE(map, nullptr);
    Scene* scene = Scene::create();
    scene->addChild(map);
    show(scene);
    frame(0);

    // Row 0: GIDs 1 to 8, each compared in its four quarters.
    const int quarters[4][2] = {{2, 2}, {6, 2}, {2, 6}, {6, 6}};
    for (int gid = 1; gid <= 8; ++gid) {
        for (const auto& q : quarters) {
            EXPECT_TRUE(test::near(screenPixel(gid - 1, 0, q[0], q[1]), tilesetPixel(gid, q[0], q[1])))
                << "GID " << gid << " at " << q[0] << "," << q[1];
        }
    }

    // Row 1: GID 1 with each set of flags; the white corner shows where the picture's top-left went.
    const char* flagNames[8] = {"none", "H", "V", "HV", "D", "DH", "DV", "DHV"};
    const int whiteQuarter[8] = {0, 1, 2, 3, 0, 1, 2, 3};  // index into quarters
    const Color4B white(255, 255, 255, 255);
    const Color4B colour = tilesetPixel(1, 6, 6);
    for (int column = 0; column < 8; ++column) {
        for (int q = 0; q < 4; ++q) {
            const Color4B expected = q == whiteQuarter[column] ? white : colour;
            EXPECT_TRUE(test::near(screenPixel(column, 1, quarters[q][0], quarters[q][1]), expected))
                << flagNames[column] << " quarter " << q;
        }
    }

    // Row 2 is empty: the clear colour shows.
    EXPECT_TRUE(test::near(screenPixel(3, 2, 4, 4), Color4B(0, 0, 0, 255)));
}

TEST_F(TMXTiledMapGL, EveryTileOfALayerOfAHundredThousandTilesIsDrawn) {
    // 400 x 250 tiles; the tile at (x, y) has GID (x + y) % 8 + 1.
    TMXTiledMap* map = TMXTiledMap::create(test::tmxData("large_layer.tmx"));
    ASSERT_NE(map, nullptr);
    TMXLayer* layer = map->getLayer("large");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 100000);
    // The window shows the bottom-right corner: the last tiles, far past what 16-bit indices reach.
    map->setPosition(-(400 * kTile - test::kWindowSize), 0);
    Scene* scene = Scene::create();
    scene->addChild(map);
    show(scene);
    frame(0);

    // One batch for the whole layer: six vertices for each of its tiles.
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 1);
    EXPECT_EQ(director->getRenderer()->getDrawnVertices(), 600000);
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            const int x = 400 - 8 + column;
            const int y = 250 - 8 + row;
            EXPECT_TRUE(test::near(screenPixel(column, row, 6, 6), tilesetPixel((x + y) % 8 + 1, 6, 6)))
                << "tile " << x << "," << y;
        }
    }
}

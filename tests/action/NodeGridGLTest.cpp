// Under Xvfb: a node grid draws its subtree into the grid's texture and the texture back through the
// grid's mesh, in frames run by the director.
#include "action/WindowGLTestSupport.h"  // epoxy and GLFW first

#include "tern/action/NodeGrid.h"

#include <gtest/gtest.h>

#include "tern/action/Grid.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/Texture2D.h"
#include "tern/scene/LayerColor.h"
#include "tern/scene/Scene.h"

using namespace tern;

namespace {

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlack(0, 0, 0, 255);

class NodeGridGL : public test::WindowGLTest {
protected:
    // A scene with a node grid holding a red square in its lower-left quarter and a green one in its
    // upper-right quarter of the 64 x 64 window.
    NodeGrid* showGridScene() {
        Scene* scene = Scene::create();
        NodeGrid* node = NodeGrid::create();
        LayerColor* red = LayerColor::create(kRed, 32, 32);
        LayerColor* green = LayerColor::create(kGreen, 32, 32);
        green->setPosition(Vec2(32, 32));
        node->addChild(red);
        node->addChild(green);
        scene->addChild(node);
        show(scene);
        return node;
    }
};

}  // namespace

TEST_F(NodeGridGL, ActiveTiledGridDrawsTheChildrenThroughItsTiles) {
    NodeGrid* node = showGridScene();
    TiledGrid3D* grid = TiledGrid3D::create(Size(2, 2));
    ASSERT_NE(grid, nullptr);
    // The grid's own texture covers the window in powers of two.
    EXPECT_EQ(grid->getTexture()->getPixelsWide(), 64);
    node->setGrid(grid);
    grid->setActive(true);

    frame(0);
    EXPECT_TRUE(test::near(readPixel(16, 16), kRed));
    EXPECT_TRUE(test::near(readPixel(48, 48), kGreen));
    EXPECT_TRUE(test::near(readPixel(48, 16), kBlack));

    // Moving the lower-left tile right by half the window moves the red picture with it: what shows is
    // the grid's texture drawn through the tiles, not the children.
    Quad3 tile = grid->getOriginalTile(Vec2(0, 0));
    for (Vec3* corner : {&tile.bl, &tile.br, &tile.tl, &tile.tr}) corner->x += 32;
    grid->setTile(Vec2(0, 0), tile);
    frame(0.016f);
    EXPECT_TRUE(test::near(readPixel(48, 16), kRed));
    EXPECT_TRUE(test::near(readPixel(48, 48), kGreen));
    // Nothing is drawn where the tile was: the clear colour shows.
    EXPECT_TRUE(test::near(readPixel(16, 16), kBlack));
    // The renderer counted the grid's own draw call.
    EXPECT_GE(director->getRenderer()->getDrawnBatches(), 1);

    // Switched off, the children draw directly again.
    grid->setActive(false);
    frame(0.016f);
    EXPECT_TRUE(test::near(readPixel(16, 16), kRed));
    EXPECT_TRUE(test::near(readPixel(48, 16), kBlack));
    EXPECT_EQ(test::currentInteger(GL_FRAMEBUFFER_BINDING), 0);
}

TEST_F(NodeGridGL, Grid3DBendsThePictureByItsPoints) {
    NodeGrid* node = showGridScene();
    Grid3D* grid = Grid3D::create(Size(1, 1));
    ASSERT_NE(grid, nullptr);
    node->setGrid(grid);
    grid->setActive(true);
    frame(0);
    EXPECT_TRUE(test::near(readPixel(8, 8), kRed));
    EXPECT_TRUE(test::near(readPixel(56, 56), kGreen));

    // Point (1, 1) pulled to the window's centre: the mesh then covers only the lower-left part, and
    // the picture, squeezed into it, shows green in the corner near the centre.
    grid->setVertex(Vec2(1, 1), Vec3(32, 32, 0));
    frame(0.016f);
    EXPECT_TRUE(test::near(readPixel(56, 56), kBlack));
    EXPECT_TRUE(test::near(readPixel(4, 4), kRed));
    // Viewport and projection are the director's again after the grid drew.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], test::kWindowSize);
    EXPECT_EQ(director->getProjection(), Director::Projection::_2D);
}

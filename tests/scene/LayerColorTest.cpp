// Headless: the corners and colours of colour and gradient layers, and the command a draw files.
// The pixels they produce are checked in SceneGLTest.cpp.
#include "tern/scene/LayerColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tern/base/AutoreleasePool.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/TNGL.h"
#include "tern/scene/Director.h"

using namespace tern;

namespace {

// Layers from create() are autoreleased, so this is what lets go of them; a layer pointer that
// nothing else retains must not be used afterwards.
void clearPool() { PoolManager::getInstance()->getCurrentPool()->clear(); }

// Compares with a small tolerance because the channels come from byte values divided by 255 and
// from products of such fractions, which need not match a literal bit for bit.
void expectColour(const Color4F& actual, const Color4F& expected, const std::string& what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-6f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-6f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-6f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-6f) << what;
}

// Corners run bottom left, bottom right, top left, top right, the same order as the layer's
// vertices. The label and corner number go into the failure message, since one test calls this for
// several states.
void expectCorners(const LayerColor* layer, const Color4F (&expected)[4], const std::string& what) {
    for (int i = 0; i < 4; ++i)
        expectColour(layer->getSquareColors()[i], expected[i], what + ", corner " + std::to_string(i));
}

// Start and end mixed at t (t = 1 is the start).
Color4F mix(const Color4F& start, const Color4F& end, float t) {
    // For red to blue at t = 0.5 this gives (0.5, 0, 0.5, 1); at t = 0 it is exactly the end
    // colour.
    return Color4F(end.r + (start.r - end.r) * t, end.g + (start.g - end.g) * t, end.b + (start.b - end.b) * t,
                   end.a + (start.a - end.a) * t);
}

}  // namespace

// With no colour or size given, the layer falls back to the window's size and to alpha 0, so it
// shows nothing until a colour and an opacity are set.
TEST(LayerColor, DefaultIsTransparentBlackOverTheWindowWithStraightAlpha) {
    LayerColor* layer = LayerColor::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->getContentSize().equals(Director::getInstance()->getWinSize()));
    EXPECT_EQ(layer->getBlendFunc().src, GLenum(GL_SRC_ALPHA));
    EXPECT_EQ(layer->getBlendFunc().dst, GLenum(GL_ONE_MINUS_SRC_ALPHA));
    const Color4F clear(0, 0, 0, 0);
    expectCorners(layer, {clear, clear, clear, clear}, "default");
    layer->setTag(3);
    EXPECT_EQ(layer->getDescription(), "<LayerColor | Tag = 3>");
    clearPool();
}

TEST(LayerColor, CornersFollowSizeColourAndOpacity) {
    LayerColor* layer = LayerColor::create(Color4B(255, 0, 0, 128), 100, 50);
    ASSERT_NE(layer, nullptr);
    // Rows go from the bottom up, left before right, so indices 1 and 3 hold the right edge and 2
    // and 3 the top edge. The resize checks below rely on this.
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(100, 0), Vec2(0, 50), Vec2(100, 50)};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(layer->getSquareVertices()[i].equals(corners[i])) << i;
    // The alpha of the creation colour becomes the node's opacity, and only its red, green and
    // blue become the node's colour.
    const Color4F red(1, 0, 0, 128 / 255.0f);
    expectCorners(layer, {red, red, red, red}, "created");
    EXPECT_EQ(layer->getOpacity(), 128);
    EXPECT_EQ(layer->getColor(), Color3B(255, 0, 0));

    // Changing one dimension keeps the other: the right-hand corners move to x = 30 while the
    // height stays at 50.
    layer->changeWidth(30);
    EXPECT_FLOAT_EQ(layer->getContentSize().height, 50);
    EXPECT_TRUE(layer->getSquareVertices()[1].equals(Vec2(30, 0)));
    EXPECT_TRUE(layer->getSquareVertices()[3].equals(Vec2(30, 50)));
    layer->changeHeight(20);
    EXPECT_TRUE(layer->getSquareVertices()[2].equals(Vec2(0, 20)));
    layer->changeWidthAndHeight(7, 8);
    EXPECT_TRUE(layer->getSquareVertices()[3].equals(Vec2(7, 8)));
    EXPECT_TRUE(layer->getSquareVertices()[0].equals(Vec2(0, 0)));

    // The corners keep full red at opacity 0, which shows that colour is not multiplied by alpha.
    // That fits the straight-alpha blend function.
    layer->setOpacity(0);
    const Color4F clearRed(1, 0, 0, 0);
    expectCorners(layer, {clearRed, clearRed, clearRed, clearRed}, "opacity 0");
    // A new colour leaves the opacity alone, so alpha stays 0; 51 / 255 is the 0.2 expected in
    // green.
    layer->setColor(Color3B(0, 51, 0));
    const Color4F green(0, 0.2f, 0, 0);
    expectCorners(layer, {green, green, green, green}, "new colour");
    clearPool();
}

TEST(LayerColor, CascadingParentScalesTheCorners) {
    Node* parent = Node::create();
    // Both switches are set on the parent, since opacity and colour are handed down separately.
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    LayerColor* layer = LayerColor::create(Color4B(255, 255, 255, 255), 10, 10);
    parent->addChild(layer);
    parent->setOpacity(51);
    parent->setColor(Color3B(255, 0, 255));
    // White times the parent's (255, 0, 255) leaves (1, 0, 1), and opacity 255 scaled by 51 / 255
    // gives 0.2. The layer's corners must follow although only the parent was changed.
    const Color4F scaled(1, 0, 1, 0.2f);
    expectCorners(layer, {scaled, scaled, scaled, scaled}, "under a cascading parent");
    clearPool();
}

TEST(LayerColor, DrawFilesOneCustomCommandWithTheCornersCarriedThroughTheTransform) {
    LayerColor* layer = LayerColor::create(Color4B(0, 0, 255, 255), 100, 50);
    layer->setPositionZ(2);
    layer->setGlobalZOrder(4);
    Renderer renderer;
    Mat4 transform;
    Mat4::createTranslation(10, 20, 0, &transform);
    // Element 0 of the matrix is the x scale and the translation is kept apart from it, so the
    // right edge lands at 100 * 2 + 10 = 210 and the top edge at 50 + 20 = 70.
    transform.m[0] = 2;  // and twice as wide
    layer->draw(&renderer, transform, 0);

    const RenderQueue& queue = renderer.getRenderQueue(0);
    ASSERT_EQ(queue.size(), 1);
    EXPECT_EQ(queue[0]->getType(), RenderCommand::Type::CUSTOM_COMMAND);
    EXPECT_FLOAT_EQ(queue[0]->getGlobalOrder(), 4);
    // The transform has no z translation, so the 2 in each corner can come only from the layer's
    // own z position.
    const Vec3 expected[4] = {Vec3(10, 20, 2), Vec3(210, 20, 2), Vec3(10, 70, 2), Vec3(210, 70, 2)};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(layer->getTransformedVertices()[i], expected[i]) << i;
    // The queue holds pointers to commands, so it is emptied while the layer is still alive,
    // before the pool is cleared.
    renderer.clean();
    clearPool();
}

TEST(LayerGradient, CornerColoursAlongTheVector) {
    // Half the span of a unit vector's projection over the corners of a square reaching from -1 to
    // 1, met when the vector is diagonal. Dividing by 2c turns a projection into a fraction
    // between 0 and 1.
    const float c = std::sqrt(2.0f);
    const Color4F red(1, 0, 0, 1), blue(0, 0, 1, 1);
    struct Case {
        const char* name;
        Vec2 vector;
        bool compressed;
        float t[4];  // per corner: (0, 0), (w, 0), (0, h), (w, h)
    };
    // Uncompressed, a vertical vector projects to -1 or +1, so t is (1.414 - 1) / 2.828 = 0.146 at
    // the bottom and 0.854 on top, and neither pure colour is reached. Compression stretches that
    // to exactly 0 and 1. A diagonal vector already spans the full range, so the flag makes no
    // difference there. The long vector shows that only direction counts, not length.
    const Case cases[] = {
        {"down, compressed: start on top", Vec2(0, -1), true, {0, 0, 1, 1}},
        {"down, long vector, compressed", Vec2(0, -5), true, {0, 0, 1, 1}},
        {"right, compressed: start on the left", Vec2(1, 0), true, {1, 0, 1, 0}},
        {"down, uncompressed",
         Vec2(0, -1),
         false,
         {(c - 1) / (2 * c), (c - 1) / (2 * c), (c + 1) / (2 * c), (c + 1) / (2 * c)}},
        {"diagonal, uncompressed", Vec2(1, 1), false, {1, 0.5f, 0.5f, 0}},
        {"diagonal, compressed (unchanged)", Vec2(1, 1), true, {1, 0.5f, 0.5f, 0}},
    };
    for (const Case& k : cases) {
        LayerGradient* layer = LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255));
        ASSERT_NE(layer, nullptr);
        layer->setCompressedInterpolation(k.compressed);
        layer->setVector(k.vector);
        expectCorners(layer,
                      {mix(red, blue, k.t[0]), mix(red, blue, k.t[1]), mix(red, blue, k.t[2]), mix(red, blue, k.t[3])},
                      k.name);
    }
    clearPool();
}

// Start colour and node colour are one and the same, but start opacity and node opacity are
// separate values that get multiplied.
TEST(LayerGradient, InitialStateAndSetters) {
    LayerGradient* layer = LayerGradient::create(Color4B(255, 0, 0, 100), Color4B(0, 0, 255, 200));
    EXPECT_EQ(layer->getStartColor(), Color3B(255, 0, 0));
    EXPECT_EQ(layer->getOpacity(), 255);  // the start alpha goes to the start opacity
    EXPECT_EQ(layer->getStartOpacity(), 100);
    EXPECT_EQ(layer->getEndOpacity(), 200);
    EXPECT_EQ(layer->getEndColor(), Color3B(0, 0, 255));
    EXPECT_TRUE(layer->getVector().equals(Vec2(0, -1)));
    EXPECT_TRUE(layer->isCompressedInterpolation());
    EXPECT_TRUE(layer->getContentSize().equals(Director::getInstance()->getWinSize()));
    layer->setTag(5);
    EXPECT_EQ(layer->getDescription(), "<LayerGradient | Tag = 5>");

    // Top corners (2, 3) carry the start, bottom corners (0, 1) the end.
    layer->setStartOpacity(0);
    EXPECT_FLOAT_EQ(layer->getSquareColors()[2].a, 0);
    EXPECT_FLOAT_EQ(layer->getSquareColors()[0].a, 200 / 255.0f);
    layer->setOpacity(51);  // scales both gradient opacities
    // Node opacity 51 is a factor of 0.2, so the end corners carry 200 * 0.2 / 255, about 0.157.
    EXPECT_FLOAT_EQ(layer->getSquareColors()[0].a, 200 * 0.2f / 255.0f);

    layer->setStartColor(Color3B(0, 255, 0));
    layer->setEndColor(Color3B(255, 255, 255));
    // Alpha remains 0 because the start opacity set above is 0, and scaling or recolouring does
    // not change that.
    expectColour(layer->getSquareColors()[3], Color4F(0, 1, 0, 0), "new start");
    expectColour(layer->getSquareColors()[1], Color4F(1, 1, 1, 200 * 0.2f / 255.0f), "new end");

    // No direction: the flat colour at the node's opacity, the gradient ignored.
    layer->setVector(Vec2(0, 0));
    // Green is the start colour, which doubles as the node's colour. Alpha is 51 / 255 = 0.2; had
    // the start opacity of 0 still applied, it would be 0.
    const Color4F flat(0, 1, 0, 0.2f);
    expectCorners(layer, {flat, flat, flat, flat}, "zero vector");

    // The default gradient is opaque black at both ends, unlike the default plain colour layer,
    // whose alpha is 0.
    LayerGradient* plain = LayerGradient::create();
    const Color4F black(0, 0, 0, 1);
    expectCorners(plain, {black, black, black, black}, "black to black");
    clearPool();
}

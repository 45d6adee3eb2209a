// Sprites and a sprite batch drawn through the renderer into a frame buffer and read back. Needs a
// display: run under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1.
#include "scene/NodeDrawGLTestSupport.h"  // epoxy and GLFW first

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "renderer/RendererGLTestSupport.h"
#include "renderer/TextureTestSupport.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/RendererEnvironment.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureCache.h"
#include "tern/scene/Director.h"
#include "tern/scene/Sprite.h"
#include "tern/scene/SpriteBatchNode.h"
#include "tern/scene/SpriteFrame.h"
#include "tern/scene/SpriteFrameCache.h"

namespace tern {
namespace {

using test::ColourTarget;

// (x, y) from the bottom-left corner, as text so that a failure reads well.
std::string pixel(int x, int y) { return test::describe(ColourTarget::readPixel(x, y)); }

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255);

class SpriteGLTest : public test::NodeDrawGLTest<> {
protected:
    void TearDown() override {
        SpriteFrameCache::destroyInstance();
        NodeDrawGLTest::TearDown();
    }
    // An orthographic projection of [0, size] on both axes.
    void project(float size) { Mat4::createOrthographicOffCenter(0, size, 0, size, -1024, 1024, &env.projection); }

    // A PNG whose pixels are the colours, row by row from the top.
    std::string writeImage(const std::string& name, const std::vector<Color4B>& colours, int width, int height) {
        std::vector<unsigned char> rgba;
        for (const Color4B& c : colours) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        const std::string path = (folder / name).string();
        EXPECT_TRUE(test::writePng(path, rgba, width, height));
        return path;
    }
};

TEST_F(SpriteGLTest, PngSpriteShowsItsPictureUpright) {
    // Quadrants of 2x2 texels: red top-left, green top-right, blue bottom-left, white bottom-right.
    std::vector<Color4B> pixels(16);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) pixels[y * 4 + x] = y < 2 ? (x < 2 ? kRed : kGreen) : (x < 2 ? kBlue : kWhite);
    }
    Sprite* sprite = Sprite::create(writeImage("quadrants.png", pixels, 4, 4));
    ASSERT_NE(sprite, nullptr);
    sprite->setScale(16);
    sprite->setPosition(Vec2(32, 32));

    ColourTarget target(64);
    project(64);
    renderNode(sprite);
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
    EXPECT_EQ(pixel(16, 48), test::describe(kRed));
    EXPECT_EQ(pixel(48, 48), test::describe(kGreen));
    EXPECT_EQ(pixel(16, 16), test::describe(kBlue));
    EXPECT_EQ(pixel(48, 16), test::describe(kWhite));

    // Mirrored across the vertical axis.
    sprite->setFlippedX(true);
    renderNode(sprite);
    EXPECT_EQ(pixel(16, 48), test::describe(kGreen));
    EXPECT_EQ(pixel(48, 16), test::describe(kBlue));
}

TEST_F(SpriteGLTest, HundredSpriteBatchDrawsEveryCellInOneCall) {
    // A 4x1 sheet: one texel per colour, each a frame; every sprite magnifies one texel.
    const std::vector<Color4B> palette = {kRed, kGreen, kBlue, kWhite};
    Texture2D* texture = env.textureCache->addImage(writeImage("palette.png", palette, 4, 1));
    ASSERT_NE(texture, nullptr);
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture, 0);
    ASSERT_NE(batch, nullptr);

    std::vector<Sprite*> sprites;
    for (int i = 0; i < 100; ++i) {
        Sprite* sprite = Sprite::createWithTexture(texture, Rect(float(i % 4), 0, 1, 1));
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setScale(10);
        sprite->setPosition(Vec2(float(i % 10) * 10, float(i / 10) * 10));
        batch->addChild(sprite, i % 3);
        sprites.push_back(sprite);
    }
    // Move a few around, retint one and drop one, so the atlas is re-sorted and re-indexed.
    batch->reorderChild(sprites[5], -2);
    batch->reorderChild(sprites[50], 7);
    batch->removeChild(sprites[99], true);
    sprites[0]->setColor(Color3B(0, 0, 0));

    ColourTarget target(100);
    project(100);
    renderNode(batch);
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
    for (int i = 0; i < 100; ++i) {
        const Color4B expected = i == 99 ? Color4B(0, 0, 0, 255) : i == 0 ? Color4B(0, 0, 0, 255) : palette[i % 4];
        EXPECT_EQ(pixel((i % 10) * 10 + 5, (i / 10) * 10 + 5), test::describe(expected)) << "sprite " << i;
    }
    for (size_t i = 0; i < batch->getDescendants().size(); ++i) {
        EXPECT_EQ(batch->getDescendants()[i]->getAtlasIndex(), int64_t(i));
    }
}

}  // namespace
}  // namespace tern

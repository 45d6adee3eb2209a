// Sprites and a sprite batch drawn through the renderer into a frame buffer and read back. Needs a
// display: run under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1.
#include "renderer/GLTestSupport.h"  // epoxy and GLFW first

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

using test::TestEnvironment;

// The renderer, and textures named as Texture2D names them.
class SpriteRendererEnvironment : public RendererEnvironment {
public:
    Renderer* getRenderer() const override { return renderer; }
    uint32_t getTextureName(const Texture2D* texture) const override { return texture ? texture->getName() : 0; }
    Renderer* renderer = nullptr;
};

// A size x size RGBA8 frame buffer with a matching viewport while it lives.
class Target {
public:
    explicit Target(int size) {
        glGenTextures(1, &_colour);
        glBindTexture(GL_TEXTURE_2D, _colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _colour, 0);
        glViewport(0, 0, size, size);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GL::invalidateStateCache();
    }
    ~Target() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &_fbo);
        glDeleteTextures(1, &_colour);
    }
    // (x, y) from the bottom-left corner.
    static std::string pixel(int x, int y) {
        unsigned char p[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," +
               std::to_string(p[3]);
    }

private:
    GLuint _fbo = 0;
    GLuint _colour = 0;
};

std::string text(Color4B c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255);

class SpriteGLTest : public test::GLTest {
protected:
    void SetUp() override {
        // The director installs its own environments when it is made: make it first.
        Director::getInstance();
        test::GLTest::SetUp();
        env.textureCache = new TextureCache();
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);
        renderer = std::make_unique<Renderer>();
        renderer->initGLView();
        renderEnv.renderer = renderer.get();
        RendererEnvironment::set(&renderEnv);
        folder = std::filesystem::temp_directory_path() / ("tern_sprite_gl_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        SpriteFrameCache::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
        env.textureCache->release();
        renderer.reset();
        RendererEnvironment::set(nullptr);
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::AUTO);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        test::GLTest::TearDown();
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

    void drawFrame(Node* node) {
        node->visit(renderer.get(), Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
        renderer->clearDrawStats();
        renderer->render();
    }

    SpriteRendererEnvironment renderEnv;
    std::unique_ptr<Renderer> renderer;
    std::filesystem::path folder;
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

    Target target(64);
    project(64);
    drawFrame(sprite);
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
    EXPECT_EQ(Target::pixel(16, 48), text(kRed));
    EXPECT_EQ(Target::pixel(48, 48), text(kGreen));
    EXPECT_EQ(Target::pixel(16, 16), text(kBlue));
    EXPECT_EQ(Target::pixel(48, 16), text(kWhite));

    // Mirrored across the vertical axis.
    sprite->setFlippedX(true);
    drawFrame(sprite);
    EXPECT_EQ(Target::pixel(16, 48), text(kGreen));
    EXPECT_EQ(Target::pixel(48, 16), text(kBlue));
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

    Target target(100);
    project(100);
    drawFrame(batch);
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
    for (int i = 0; i < 100; ++i) {
        const Color4B expected = i == 99 ? Color4B(0, 0, 0, 255) : i == 0 ? Color4B(0, 0, 0, 255) : palette[i % 4];
        EXPECT_EQ(Target::pixel((i % 10) * 10 + 5, (i / 10) * 10 + 5), text(expected)) << "sprite " << i;
    }
    for (size_t i = 0; i < batch->getDescendants().size(); ++i) {
        EXPECT_EQ(batch->getDescendants()[i]->getAtlasIndex(), int64_t(i));
    }
}

} // namespace
} // namespace tern

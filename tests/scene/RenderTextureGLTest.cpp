// Render textures under the director: the director's renderer, matrix stacks and environments, a
// window-less 64 x 64 view. Needs a display: run under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1.
#include "../renderer/GLTestSupport.h"  // epoxy and GLFW first

#include "tern/scene/RenderTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "../platform/FileTestSupport.h"
#include "tern/platform/Configuration.h"
#include "tern/platform/GLView.h"
#include "tern/renderer/FrameBuffer.h"
#include "tern/renderer/Renderer.h"
#include "tern/scene/Director.h"
#include "tern/scene/DirectorEnvironmentsInternal.h"
#include "tern/scene/DrawNode.h"
#include "tern/scene/Sprite.h"

using namespace tern;

namespace {

constexpr int kWindow = 64;

class WindowlessView : public GLView {
public:
    // The director's end gives up its reference through this.
    void end() override { release(); }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

// Pixel (x, y) of an image, rows as the image stores them.
Color4B pixelOf(const Image* image, int x, int y) {
    const unsigned char* p = image->getData() + (size_t(y) * size_t(image->getWidth()) + size_t(x)) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

std::string text(Color4B c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

const Color4B kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255), kGreen(0, 255, 0, 255);

// Rounds the texture up to powers of two, as on drivers without NPOT support.
class PowerOfTwoRenderTexture : public RenderTexture {
protected:
    bool supportsNPOT() const override { return false; }
};

// Shows the GL objects.
class InspectedRenderTexture : public RenderTexture {
public:
    uint32_t frameBuffer() const { return _FBO; }
    uint32_t renderBuffer() const { return _depthRenderBuffer; }
};

class RenderTextureGL : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::ensureGLContext()) << "no GL context: run under xvfb-run";
        director = Director::getInstance();
        // Other tests of this process may have installed and removed their own.
        installDirectorEnvironments();
        RenderState::finalize();
        RenderState::initialize();
        test::resetGLState();
        if (!director->getOpenGLView()) {
            auto* view = new WindowlessView();
            view->setFrameSize(kWindow, kWindow);
            director->setOpenGLView(view);
            view->setDesignResolutionSize(kWindow, kWindow, ResolutionPolicy::FIT);
            view->release();
        }
        director->setContentScaleFactor(1);
        director->setProjection(Director::Projection::_2D);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kWindow, kWindow);
    }
    void TearDown() override {
        // Without a context SetUp stopped before the director: nothing to undo.
        if (!director) return;
        director->setContentScaleFactor(1);
        PoolManager::getInstance()->getCurrentPool()->clear();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        test::resetGLState();
    }

    Renderer* renderer() { return director->getRenderer(); }

    // Clears the texture to red and draws a blue square of side points at its bottom-left corner
    // and a green one at its top-right corner.
    void paintCorners(RenderTexture* texture, float width, float height, float side = 1) {
        texture->beginWithClear(1, 0, 0, 1);
        DrawNode* node = DrawNode::create();
        node->drawSolidRect(Vec2(0, 0), Vec2(side, side), Color4F::BLUE);
        node->drawSolidRect(Vec2(width - side, height - side), Vec2(width, height), Color4F::GREEN);
        node->visit(renderer(), Mat4(), 0);
        texture->end();
        renderer()->render();
    }

    Director* director = nullptr;
};

}  // namespace

TEST_F(RenderTextureGL, NewImageReadsBackFlippedOrInGLOrder) {
    RenderTexture* texture = RenderTexture::create(16, 8);
    ASSERT_NE(texture, nullptr);
    paintCorners(texture, 16, 8);

    Image* flipped = texture->newImage(true);
    ASSERT_NE(flipped, nullptr);
    ASSERT_EQ(flipped->getWidth(), 16);
    ASSERT_EQ(flipped->getHeight(), 8);
    EXPECT_EQ(flipped->getDataLen(), 16 * 8 * 4);
    EXPECT_FALSE(flipped->hasPremultipliedAlpha());
    // Rows from the top of the picture down: the blue pixel starts the last row.
    EXPECT_EQ(text(pixelOf(flipped, 0, 7)), text(kBlue));
    EXPECT_EQ(text(pixelOf(flipped, 1, 7)), text(kRed));
    EXPECT_EQ(text(pixelOf(flipped, 0, 0)), text(kRed));
    EXPECT_EQ(text(pixelOf(flipped, 15, 0)), text(kGreen));
    flipped->release();

    Image* glOrder = texture->newImage(false);
    ASSERT_NE(glOrder, nullptr);
    EXPECT_EQ(text(pixelOf(glOrder, 0, 0)), text(kBlue));
    EXPECT_EQ(text(pixelOf(glOrder, 0, 7)), text(kRed));
    EXPECT_EQ(text(pixelOf(glOrder, 15, 7)), text(kGreen));
    glOrder->release();

    // The window's frame buffer, viewport and clear colour are as they were.
    EXPECT_EQ(test::currentInteger(GL_FRAMEBUFFER_BINDING), 0);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], kWindow);
    EXPECT_EQ(viewport[3], kWindow);
}

TEST_F(RenderTextureGL, SetUpMakesATextureTheSpriteShowsUpsideDown) {
    RenderTexture* texture = RenderTexture::create(16, 8);
    ASSERT_NE(texture, nullptr);
    Sprite* sprite = texture->getSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isFlippedY());
    EXPECT_EQ(sprite->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    ASSERT_EQ(texture->getChildrenCount(), 1);
    EXPECT_EQ(texture->getChildren().at(0), sprite);
    EXPECT_FALSE(texture->isAutoDraw());
    EXPECT_EQ(sprite->getTexture()->getPixelFormat(), Texture2D::PixelFormat::RGBA8888);
    EXPECT_EQ(sprite->getTexture()->getReferenceCount(), 1u);  // held by the sprite alone
}

TEST_F(RenderTextureGL, ContentScaleAndPowerOfTwoSizes) {
    director->setContentScaleFactor(2);
    RenderTexture* texture = RenderTexture::create(100, 50);
    ASSERT_NE(texture, nullptr);
    Texture2D* colour = texture->getSprite()->getTexture();
    EXPECT_EQ(colour->getPixelsWide(), 200);
    EXPECT_EQ(colour->getPixelsHigh(), 100);
    EXPECT_TRUE(colour->getContentSizeInPixels().equals(Size(200, 100)));

    // Without NPOT support the texture is rounded up; the rendered area stays 200 x 100 pixels and the
    // picture still fills it: a point square at each corner is 2 x 2 pixels in the image's corners.
    auto* pot = new PowerOfTwoRenderTexture();
    ASSERT_TRUE(pot->initWithWidthAndHeight(100, 50, Texture2D::PixelFormat::RGBA8888));
    pot->autorelease();
    EXPECT_EQ(pot->getSprite()->getTexture()->getPixelsWide(), 256);
    EXPECT_EQ(pot->getSprite()->getTexture()->getPixelsHigh(), 128);
    EXPECT_TRUE(pot->getPixelSize().equals(Size(200, 100)));

    for (RenderTexture* target : {static_cast<RenderTexture*>(texture), static_cast<RenderTexture*>(pot)}) {
        paintCorners(target, 100, 50);
        Image* image = target->newImage(true);
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->getWidth(), 200);
        ASSERT_EQ(image->getHeight(), 100);
        EXPECT_EQ(text(pixelOf(image, 0, 99)), text(kBlue));
        EXPECT_EQ(text(pixelOf(image, 1, 98)), text(kBlue));
        EXPECT_EQ(text(pixelOf(image, 2, 97)), text(kRed));
        EXPECT_EQ(text(pixelOf(image, 199, 0)), text(kGreen));
        EXPECT_EQ(text(pixelOf(image, 198, 1)), text(kGreen));
        EXPECT_EQ(text(pixelOf(image, 197, 2)), text(kRed));
        image->release();
    }
}

TEST_F(RenderTextureGL, DepthStencilFormatsAttachTheRenderBuffer) {
    struct Case {
        GLenum format;
        bool stencil;
    } cases[] = {{GL_DEPTH24_STENCIL8, true}, {GL_DEPTH_COMPONENT24, false}};
    for (const Case& c : cases) {
        auto* texture = new InspectedRenderTexture();
        ASSERT_TRUE(texture->initWithWidthAndHeight(8, 8, Texture2D::PixelFormat::RGBA8888, c.format));
        ASSERT_NE(texture->renderBuffer(), 0u);
        glBindFramebuffer(GL_FRAMEBUFFER, texture->frameBuffer());
        GLint depth = 0, stencil = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &depth);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &stencil);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        EXPECT_EQ(GLuint(depth), texture->renderBuffer());
        EXPECT_EQ(GLuint(stencil), c.stencil ? texture->renderBuffer() : 0u);
        texture->release();
    }
    auto* plain = new InspectedRenderTexture();
    ASSERT_TRUE(plain->initWithWidthAndHeight(8, 8, Texture2D::PixelFormat::RGBA8888));
    EXPECT_EQ(plain->renderBuffer(), 0u);
    plain->release();
}

TEST_F(RenderTextureGL, ClearKeepsTheContextsClearValues) {
    RenderTexture* texture = RenderTexture::create(8, 8, Texture2D::PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8);
    ASSERT_NE(texture, nullptr);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClearDepth(0.75);
    glClearStencil(5);

    texture->clear(0, 1, 0, 1);
    texture->clearDepth(0.5f);
    texture->beginWithClear(0, 0, 1, 1, 0.25f, 3);
    texture->end();
    renderer()->render();
    texture->clearStencil(7);  // at once, on the bound (window's) frame buffer

    GLfloat colour[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
    EXPECT_EQ(colour[0], 0.25f);
    EXPECT_EQ(colour[1], 0.5f);
    EXPECT_EQ(colour[2], 0.75f);
    GLfloat depth = 0;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
    EXPECT_EQ(depth, 0.75f);
    EXPECT_EQ(test::currentInteger(GL_STENCIL_CLEAR_VALUE), 5);

    Image* image = texture->newImage();
    EXPECT_EQ(text(pixelOf(image, 4, 4)), text(kBlue));
    image->release();
}

TEST_F(RenderTextureGL, KeepMatrixLeavesTheProjectionAlone) {
    RenderTexture* texture = RenderTexture::create(32, 16);
    ASSERT_NE(texture, nullptr);
    const Mat4 windowProjection = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);

    // What the commands inside the group see of the projection.
    Mat4 seen;
    CustomCommand probe;
    probe.init(0);
    probe.drawCallback = [&] { seen = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION); };

    for (bool keep : {true, false}) {
        texture->setKeepMatrix(keep);
        texture->begin();
        renderer()->addCommand(&probe);
        texture->end();
        renderer()->render();
        // The window's projection scaled by window / texture pixels (64 / 32 and 64 / 16) when not kept.
        EXPECT_FLOAT_EQ(seen.m[0], windowProjection.m[0] * (keep ? 1 : 2)) << keep;
        EXPECT_FLOAT_EQ(seen.m[5], windowProjection.m[5] * (keep ? 1 : 4)) << keep;
        // Restored after the end command.
        EXPECT_FLOAT_EQ(director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION).m[0], windowProjection.m[0]);
    }
}

TEST_F(RenderTextureGL, AutoDrawRendersTheOtherChildrenIntoTheTexture) {
    RenderTexture* texture = RenderTexture::create(8, 8);
    ASSERT_NE(texture, nullptr);
    DrawNode* child = DrawNode::create();
    child->drawSolidRect(Vec2(0, 0), Vec2(4, 8), Color4F::GREEN);
    texture->addChild(child);
    texture->setClearColor(Color4F(0, 0, 1, 1));
    texture->setClearFlags(GL_COLOR_BUFFER_BIT);

    // Without auto draw the child reaches nothing: the texture stays as set up (transparent).
    texture->visit(renderer(), Mat4(), 0);
    renderer()->render();
    Image* image = texture->newImage();
    EXPECT_EQ(text(pixelOf(image, 1, 1)), text(Color4B(0, 0, 0, 0)));
    image->release();

    texture->setAutoDraw(true);
    texture->visit(renderer(), Mat4(), 0);
    renderer()->render();
    image = texture->newImage();
    EXPECT_EQ(text(pixelOf(image, 1, 1)), text(kGreen));
    EXPECT_EQ(text(pixelOf(image, 6, 1)), text(kBlue));
    image->release();
}

TEST_F(RenderTextureGL, SavedPngReadsBackWithTheSamePixels) {
    test::TempDir dir;
    FileUtils::getInstance()->setWritablePath(dir.path());
    RenderTexture* texture = RenderTexture::create(16, 8);
    ASSERT_NE(texture, nullptr);
    paintCorners(texture, 16, 8);

    // One save per frame: the render texture has one save command, which each save sets up again.
    std::string written;
    ASSERT_TRUE(
        texture->saveToFile("Shot.png", true, [&written](RenderTexture*, const std::string& path) { written = path; }));
    renderer()->render();
    EXPECT_TRUE(texture->saveToFile("shot.jpg", false));
    renderer()->render();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(texture->saveToFile("shot.bmp", false));
    renderer()->render();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Only PNG and JPG format are supported now!"), std::string::npos) << out;
    EXPECT_EQ(written, dir.path() + "Shot.png");
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "shot.bmp"));

    Image* direct = texture->newImage(true);
    auto* reread = new Image();
    ASSERT_TRUE(reread->initWithImageFile(written));
    EXPECT_EQ(reread->getFileType(), Image::Format::PNG);
    EXPECT_TRUE(reread->hasAlpha());
    ASSERT_EQ(reread->getWidth(), 16);
    ASSERT_EQ(reread->getHeight(), 8);
    ASSERT_EQ(reread->getDataLen(), direct->getDataLen());
    EXPECT_TRUE(std::equal(direct->getData(), direct->getData() + direct->getDataLen(), reread->getData()));
    EXPECT_EQ(text(pixelOf(reread, 0, 7)), text(kBlue));

    auto* jpeg = new Image();
    ASSERT_TRUE(jpeg->initWithImageFile(dir.path() + "shot.jpg"));
    EXPECT_EQ(jpeg->getFileType(), Image::Format::JPG);
    EXPECT_EQ(jpeg->getWidth(), 16);

    jpeg->release();
    reread->release();
    direct->release();
    FileUtils::getInstance()->setWritablePath("");
}

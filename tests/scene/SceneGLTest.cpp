// Under Xvfb: scenes drawn by the director through their cameras into a hidden 64 x 64 window, read
// back pixel by pixel. Each test has a director and view of its own; both end after the test.
#include "tern/platform/desktop/GLViewImpl.h"

#include <epoxy/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/PlatformTestSupport.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/platform/desktop/GLFWStart.h"
#include "tern/platform/linux/LoadedModules.h"
#include "tern/renderer/FrameBuffer.h"
#include "tern/renderer/RenderTarget.h"
#include "tern/renderer/Renderer.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Camera.h"
#include "tern/scene/CameraBackgroundBrush.h"
#include "tern/scene/Director.h"
#include "tern/scene/LayerColor.h"
#include "tern/scene/Scene.h"

using namespace tern;

namespace {

constexpr int kSize = 64;

std::string describe(const Color4B& c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

Color4B readPixel(int x, int y) {
    unsigned char p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return Color4B(p[0], p[1], p[2], p[3]);
}

// Within `tolerance` on each of red, green and blue.
::testing::AssertionResult near(const Color4B& actual, const Color4B& expected, int tolerance = 2) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << describe(actual) << " is not " << describe(expected);
}

class SceneGLTest : public testing::Test {
protected:
    void SetUp() override {
        GLContextAttrs attrs = {8, 8, 8, 8, 24, 8};
        GLView::setGLContextAttrs(attrs);
        // Initialised here so that the hint below holds for the view's window.
        ASSERT_TRUE(initGLFW()) << "no display: run under xvfb-run";
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        GLViewImpl* view = GLViewImpl::createWithRect("scene test", Rect(0, 0, kSize, kSize), 1.0f, false);
        ASSERT_NE(view, nullptr) << "no GL window: run under xvfb-run";
        pinLoadedModules();
        director = Director::getInstance();
        director->setOpenGLView(view);
        view->setDesignResolutionSize(kSize, kSize, ResolutionPolicy::STRETCH);
        director->setProjection(Director::Projection::_2D);
        director->setClearColor(Color4F(0, 0, 0, 1));
        director->setDepthTest(false);
        // Pixels are read when the frame is drawn, before the buffers swap.
        director->getEventDispatcher()->addCustomEventListener(Director::EVENT_AFTER_DRAW, [this](EventCustom*) {
            if (_onDrawn) _onDrawn();
        });
    }

    // Runs the scene for one frame and calls `read` with the frame still in the back buffer.
    void drawFrame(Scene* scene, std::function<void()> read) {
        if (director->getRunningScene() == nullptr) {
            director->runWithScene(scene);
        } else if (director->getRunningScene() != scene) {
            director->replaceScene(scene);
        }
        _onDrawn = std::move(read);
        director->drawScene();
        _onDrawn = nullptr;
    }

    test::CountingApplication app;  // the director's animation start asks the application
    Director* director = nullptr;

private:
    std::function<void()> _onDrawn;
};

}  // namespace

TEST_F(SceneGLTest, ColourAndGradientLayersRenderThroughTheScenesCamera) {
    Scene* scene = Scene::create();
    LayerColor* red = LayerColor::create(Color4B(255, 0, 0, 255), 32, 32);
    LayerColor* halfGreen = LayerColor::create(Color4B(0, 255, 0, 128), 32, 32);
    halfGreen->setPosition(Vec2(0, 32));
    LayerGradient* gradient = LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255));
    gradient->setContentSize(Size(32, 64));
    gradient->setPosition(Vec2(32, 0));
    scene->addChild(red);
    scene->addChild(halfGreen);
    scene->addChild(gradient);

    std::vector<Color4B> pixels;
    drawFrame(scene, [&] {
        for (auto [x, y] : {std::pair{16, 16}, {16, 48}, {48, 63}, {48, 0}, {48, 32}})
            pixels.push_back(readPixel(x, y));
    });
    ASSERT_EQ(pixels.size(), 5u);
    EXPECT_TRUE(near(pixels[0], Color4B(255, 0, 0, 255))) << "solid layer";
    EXPECT_TRUE(near(pixels[1], Color4B(0, 128, 0, 255))) << "half-transparent layer over the black frame";
    // The gradient runs from red at its top edge to blue at its bottom edge, row centres in between.
    EXPECT_TRUE(near(pixels[2], Color4B(253, 0, 2, 255), 3)) << "top row";
    EXPECT_TRUE(near(pixels[3], Color4B(2, 0, 253, 255), 3)) << "bottom row";
    EXPECT_TRUE(near(pixels[4], Color4B(129, 0, 126, 255), 3)) << "middle row";
    EXPECT_GT(director->getRenderer()->getDrawnBatches(), 2);
}

namespace {

// The framebuffer of every colour clear while installed, through libepoxy's entry point.
class ClearRecorder {
public:
    ClearRecorder() {
        glClear(0);  // resolves libepoxy's pointer first: its first call would overwrite ours
        s_real = epoxy_glClear;
        s_framebuffers = &framebuffers;
        epoxy_glClear = record;
    }
    ~ClearRecorder() {
        epoxy_glClear = s_real;
        s_framebuffers = nullptr;
    }
    ClearRecorder(const ClearRecorder&) = delete;
    ClearRecorder& operator=(const ClearRecorder&) = delete;

    std::vector<GLint> framebuffers;

private:
    static void GLAPIENTRY record(GLbitfield mask) {
        if ((mask & GL_COLOR_BUFFER_BIT) && s_framebuffers) {
            GLint bound = 0;
            glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
            s_framebuffers->push_back(bound);
        }
        s_real(mask);
    }
    static inline PFNGLCLEARPROC s_real = nullptr;
    static inline std::vector<GLint>* s_framebuffers = nullptr;
};

}  // namespace

// The frame clears the window's colour once, with the default frame buffer's colour; the renderer's own
// clear still goes to a framebuffer that is not the window's when one is left bound.
TEST_F(SceneGLTest, FrameClearsTheWindowOnceWithTheDefaultFrameBuffersColour) {
    Scene* scene = Scene::create();
    drawFrame(scene, [] {});
    director->getRenderer()->setClearColor(Color4F(1, 0, 0, 1));
    experimental::FrameBuffer* window = experimental::FrameBuffer::getOrCreateDefaultFBO(director->getOpenGLView());
    ASSERT_NE(window, nullptr);
    window->setClearColor(Color4F(0, 0, 1, 1));
    auto* target = experimental::RenderTarget::create(8, 8, Texture2D::PixelFormat::RGBA8888);
    ASSERT_NE(target, nullptr);
    GLuint other = 0;
    glGenFramebuffers(1, &other);
    glBindFramebuffer(GL_FRAMEBUFFER, other);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->getTexture()->getName(), 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

    const auto windowName = GLint(window->getFBO());
    for (const bool otherBound : {false, true}) {
        SCOPED_TRACE(otherBound ? "another framebuffer bound" : "the window bound");
        glBindFramebuffer(GL_FRAMEBUFFER, otherBound ? other : window->getFBO());
        Color4B centre;
        ClearRecorder clears;
        drawFrame(scene, [&] { centre = readPixel(kSize / 2, kSize / 2); });
        EXPECT_EQ(std::count(clears.framebuffers.begin(), clears.framebuffers.end(), windowName), 1);
        EXPECT_TRUE(near(centre, Color4B(0, 0, 255, 255)));
        if (otherBound) {
            EXPECT_EQ(clears.framebuffers.front(), GLint(other));
            glBindFramebuffer(GL_FRAMEBUFFER, other);
            EXPECT_TRUE(near(readPixel(4, 4), Color4B(255, 0, 0, 255)));
            glBindFramebuffer(GL_FRAMEBUFFER, window->getFBO());
        }
    }
    glDeleteFramebuffers(1, &other);
}

TEST_F(SceneGLTest, SecondCameraWithDepthBrushDrawsOverTheFirst) {
    director->setDepthTest(true);
    Scene* scene = Scene::create();
    // The default camera draws red near the eye; the second camera, later, green farther away.
    LayerColor* nearRed = LayerColor::create(Color4B(255, 0, 0, 255), 32, 64);
    nearRed->setPositionZ(100);
    LayerColor* farGreen = LayerColor::create(Color4B(0, 255, 0, 255), 64, 64);
    farGreen->setPositionZ(-100);
    farGreen->setCameraMask(2);
    scene->addChild(nearRed);
    scene->addChild(farGreen);
    Camera* second = Camera::create();
    second->setCameraFlag(2);
    second->setDepth(1);
    scene->addChild(second);

    std::vector<Color4B> pixels;
    auto read = [&] { pixels = {readPixel(16, 32), readPixel(48, 32)}; };
    drawFrame(scene, read);
    ASSERT_EQ(scene->getCameras(), (std::vector<Camera*>{scene->getDefaultCamera(), second}));
    // The depth brush reset the depth buffer: green passes everywhere, over the nearer red.
    EXPECT_TRUE(near(pixels[0], Color4B(0, 255, 0, 255))) << "over the first pass";
    EXPECT_TRUE(near(pixels[1], Color4B(0, 255, 0, 255))) << "beside it";

    // Without a brush the first pass's depth stays and keeps the farther green out.
    second->setBackgroundBrush(CameraBackgroundBrush::createNoneBrush());
    drawFrame(scene, read);
    EXPECT_TRUE(near(pixels[0], Color4B(255, 0, 0, 255))) << "first pass kept";
    EXPECT_TRUE(near(pixels[1], Color4B(0, 255, 0, 255))) << "beside it";
}

TEST_F(SceneGLTest, BrushesClearTheViewportAndLeaveTheStateAsPromised) {
    Scene* scene = Scene::create();
    Camera* camera = scene->getDefaultCamera();
    camera->setBackgroundBrush(CameraBackgroundBrush::createColorBrush(Color4F(1, 0, 0, 0.5f), 1));
    GLint depthFunc = 0, stencilMask = 0;
    GLboolean depthTest = GL_TRUE, depthWrite = GL_TRUE, colourMask[4] = {};
    Color4B pixel;
    drawFrame(scene, [&] { pixel = readPixel(10, 10); });
    EXPECT_TRUE(near(pixel, Color4B(255, 0, 0, 255))) << "opaque whatever the colour's alpha";

    // The depth brush on its own, outside the render loop.
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glClearColor(0, 0, 1, 1);
    glClearDepth(0.5);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthMask(GL_FALSE);
    glClearDepth(1);
    CameraBackgroundDepthBrush* depth = CameraBackgroundBrush::createDepthBrush(1);
    depth->drawBackground(camera);
    depthTest = glIsEnabled(GL_DEPTH_TEST);
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    EXPECT_EQ(depthTest, GL_FALSE);
    EXPECT_EQ(depthFunc, GL_LEQUAL);
    EXPECT_EQ(depthWrite, GL_FALSE);
    EXPECT_EQ(stencilMask & 0xFF, 0xFF);
    EXPECT_TRUE(colourMask[0] && colourMask[1] && colourMask[2] && colourMask[3]);
    EXPECT_TRUE(near(readPixel(10, 10), Color4B(0, 0, 255, 255))) << "colour untouched";
    float depthValue = 0;
    glReadPixels(10, 10, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depthValue);
    EXPECT_FLOAT_EQ(depthValue, 1.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The depth brush gives the pixels of the viewport inside the scissor box the window depth of its
// clip-space depth, and changes nothing when that depth is outside clip space.
TEST_F(SceneGLTest, DepthBrushKeepsToTheViewportAndTheScissorBox) {
    struct Case {
        const char* name;
        float depth;
        bool scissored;  // the box covers the bottom half; the viewport is the left half
        float inside, rightOfViewport, aboveBox;
    };
    const Case cases[] = {
        {"far plane", 1, false, 1, 0.25f, 1},
        {"middle", 0, false, 0.5f, 0.25f, 0.5f},
        {"near plane in a scissor box", -1, true, 0, 0.25f, 0.25f},
        {"beyond the far plane", 1.5f, false, 0.25f, 0.25f, 0.25f},
    };
    Scene* scene = Scene::create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        experimental::FrameBuffer::applyDefaultFBO();
        glViewport(0, 0, kSize, kSize);
        glDepthMask(GL_TRUE);
        glClearDepth(0.25);
        glClear(GL_DEPTH_BUFFER_BIT);
        glClearDepth(1);
        glDepthMask(GL_FALSE);
        glViewport(0, 0, kSize / 2, kSize);
        if (c.scissored) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, 0, kSize, kSize / 2);
        }
        CameraBackgroundBrush::createDepthBrush(c.depth)->drawBackground(scene->getDefaultCamera());

        GLint box[4] = {}, viewport[4] = {};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), c.scissored ? GL_TRUE : GL_FALSE);
        if (c.scissored) {
            EXPECT_EQ(box[3], kSize / 2);
        }
        EXPECT_EQ(viewport[2], kSize / 2);
        GLboolean depthWrite = GL_TRUE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
        EXPECT_EQ(depthWrite, GL_FALSE);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, kSize, kSize);
        float inside = -1, right = -1, above = -1;
        glReadPixels(10, 10, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &inside);
        glReadPixels(50, 10, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &right);
        glReadPixels(10, 50, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &above);
        EXPECT_NEAR(inside, c.inside, 1e-6);
        EXPECT_NEAR(right, c.rightOfViewport, 1e-6);
        EXPECT_NEAR(above, c.aboveBox, 1e-6);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST_F(SceneGLTest, PassesFollowRenderOrderAndSkipInvisibleCameras) {
    Scene* scene = Scene::create();
    // A camera drawing into its own frame buffer renders before the screen cameras.
    auto* frameBuffer = experimental::FrameBuffer::create(2, 8, 8);
    frameBuffer->attachRenderTarget(experimental::RenderTargetRenderBuffer::create(8, 8));
    Camera* offscreen = Camera::createOrthographic(8, 8, -1, 1);
    offscreen->setFrameBufferObject(frameBuffer);
    offscreen->setCameraFlag(4);
    offscreen->setBackgroundBrush(CameraBackgroundBrush::createColorBrush(Color4F(0, 0, 1, 1), 1));
    LayerColor* yellow = LayerColor::create(Color4B(255, 255, 0, 255), 4, 8);
    yellow->setCameraMask(4);
    // An invisible screen camera would paint everything white.
    Camera* hidden = Camera::create();
    hidden->setBackgroundBrush(CameraBackgroundBrush::createColorBrush(Color4F(1, 1, 1, 1), 1));
    hidden->setDepth(5);
    hidden->setVisible(false);
    scene->addChild(offscreen);
    scene->addChild(hidden);
    scene->addChild(yellow);

    Color4B screen, left, right;
    drawFrame(scene, [&] {
        screen = readPixel(32, 32);
        frameBuffer->applyFBO();
        left = readPixel(1, 4);
        right = readPixel(6, 4);
        experimental::FrameBuffer::applyDefaultFBO();
    });
    EXPECT_EQ(offscreen->getRenderOrder(), 2 * 256 - 1);
    EXPECT_EQ(scene->getCameras(), (std::vector<Camera*>{offscreen, scene->getDefaultCamera(), hidden}));
    EXPECT_TRUE(near(screen, Color4B(0, 0, 0, 255))) << "the hidden camera drew nothing";
    EXPECT_TRUE(near(left, Color4B(255, 255, 0, 255))) << "layer in the frame buffer";
    EXPECT_TRUE(near(right, Color4B(0, 0, 255, 255))) << "brush colour in the frame buffer";
    EXPECT_EQ(Camera::getVisitingCamera(), nullptr);
}

TEST_F(SceneGLTest, ProjectionChangeReinitialisesOnlyDefaultCameras) {
    Scene* first = Scene::create();
    Scene* second = Scene::create();
    Camera* own = Camera::createOrthographic(10, 10, -1, 1);
    first->addChild(own);
    const Mat4 ownProjection = own->getProjectionMatrix();

    director->setProjection(Director::Projection::_3D);
    for (Scene* scene : {first, second}) {
        Camera* camera = scene->getDefaultCamera();
        EXPECT_FLOAT_EQ(camera->getFOV(), 60);
        EXPECT_FLOAT_EQ(camera->getPosition3D().z, director->getZEye());
        // The window's centre still projects to the window's centre.
        const Vec2 centre = camera->projectGL(Vec3(kSize / 2.0f, kSize / 2.0f, 0));
        EXPECT_NEAR(centre.x, kSize / 2.0f, 1e-3);
        EXPECT_NEAR(centre.y, kSize / 2.0f, 1e-3);
    }
    for (int i = 0; i < 16; ++i) EXPECT_EQ(own->getProjectionMatrix().m[i], ownProjection.m[i]);

    director->setProjection(Director::Projection::_2D);
    const Vec2 corner = first->getDefaultCamera()->project(Vec3(0, 0, 0));
    EXPECT_FLOAT_EQ(corner.x, 0);
    EXPECT_FLOAT_EQ(corner.y, kSize);
}

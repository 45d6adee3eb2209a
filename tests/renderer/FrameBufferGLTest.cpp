/*
 * Runs FrameBuffer and its render targets against a real GL context and checks the outcome by
 * reading back pixels, attachments and masks. Attaching a target only records it; applyFBO binds
 * the frame buffer and makes pending attachments, printing a line with "FBO is" that the tests
 * look for. The create functions return autoreleased objects, so clearing the current pool drops
 * those that nobody retained. GL state outlives a test, so bindings and stencil masks are put
 * back.
 */
#include "RendererGLTestSupport.h"

#include "tern/renderer/DeferredClear.h"
#include "tern/renderer/FrameBuffer.h"
#include "tern/renderer/QuadCommand.h"
#include "tern/renderer/RenderTarget.h"

namespace tern {
// Declared in tern, outside the unnamed namespace, so that it names the class
// getOrCreateDefaultFBO takes. An incomplete type is enough, as only pointers to it are made.
class GLView;
namespace {

using experimental::FrameBuffer;
using experimental::RenderTarget;
using experimental::RenderTargetDepthStencil;
using experimental::RenderTargetRenderBuffer;
using test::clipQuad;
using test::ColourTarget;
using test::describe;
using test::RendererGLTest;
using test::translation;

class FrameBufferGLTest : public RendererGLTest {
protected:
    // Unbinds first, so that the base teardown doesn't run with a test's frame buffer bound.
    void TearDown() override {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        RendererGLTest::TearDown();
    }
    // Stands for the view: getOrCreateDefaultFBO only tells a view from none.
    GLView* view() { return reinterpret_cast<GLView*>(&_viewStandIn); }

    static GLuint boundFramebuffer() { return GLuint(test::currentInteger(GL_FRAMEBUFFER_BINDING)); }
    // Reads from the bound frame buffer. -1 lies outside the depth range, so a read that fails
    // can't pass for a value.
    static float depthAt(int x, int y) {
        float depth = -1;
        glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        return depth;
    }
    // Name of the texture or renderbuffer attached to the bound frame buffer, 0 if there is none.
    static GLint attachedName(GLenum attachment) {
        GLint name = -1;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
        return name;
    }

private:
    // Only its address is used, as a non-null view.
    int _viewStandIn = 0;
};

TEST_F(FrameBufferGLTest, AFrameBufferWithTextureAndDepthStencilTargetsRendersAndReadsBack) {
    useRenderer(true);
    FrameBuffer* fb = FrameBuffer::create(1, 16, 16);
    ASSERT_NE(fb, nullptr);
    EXPECT_TRUE(FrameBuffer::getAllFrameBuffers().count(fb));
    RenderTarget* colour = RenderTarget::create(16, 16);
    RenderTargetDepthStencil* depthStencil = RenderTargetDepthStencil::create(16, 16);
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(depthStencil, nullptr);
    fb->attachRenderTarget(colour);
    fb->attachDepthStencilTarget(depthStencil);

    testing::internal::CaptureStdout();
    // The GL attachments are made here, not by the attach calls above.
    fb->applyFBO();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("FBO is " + std::to_string(fb->getFBO())), std::string::npos) << log;
    EXPECT_EQ(log.find("Status Error"), std::string::npos) << log;
    EXPECT_EQ(boundFramebuffer(), fb->getFBO());
    EXPECT_EQ(GLuint(attachedName(GL_COLOR_ATTACHMENT0)), renderEnv.getTextureName(colour->getTexture()));
    // One renderbuffer serves as both depth and stencil.
    EXPECT_EQ(GLuint(attachedName(GL_DEPTH_ATTACHMENT)), depthStencil->getBuffer());
    EXPECT_EQ(GLuint(attachedName(GL_STENCIL_ATTACHMENT)), depthStencil->getBuffer());
    EXPECT_EQ(describe(ColourTarget::readPixel(8, 8)), describe(Color4B(0, 0, 0, 0)));  // the texture starts zero

    // Draw a quad into the bottom-right quarter through the renderer.
    glViewport(0, 0, 16, 16);
    Texture2D* white = renderEnv.makeTexture(Color4B(255, 255, 255, 255));
    V3F_C4B_T2F_Quad quad = clipQuad(1, Color4B(10, 200, 30, 255));
    QuadCommand cmd;
    cmd.init(0, renderEnv.getTextureName(white), noMVPState(), BlendFunc::DISABLE, &quad, 1, translation(0, -1));
    renderer->addCommand(&cmd);
    renderer->render();
    // GL counts rows from the bottom, so the quarter covers x 8 to 15 and y 0 to 7: (12, 4) is
    // inside it and (3, 4) is outside.
    EXPECT_EQ(describe(ColourTarget::readPixel(12, 4)), describe(Color4B(10, 200, 30, 255)));
    EXPECT_EQ(describe(ColourTarget::readPixel(3, 4)), describe(Color4B(0, 0, 0, 0)));

    // Clearing reaches depth and stencil even with their write masks off, and leaves the masks as they were.
    glClearDepth(0.25);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDepthMask(GL_FALSE);
    glStencilMask(0);
    fb->setClearColor(Color4F(0, 0, 1, 1));
    fb->clearFBO();
    EXPECT_EQ(boundFramebuffer(), fb->getFBO());  // no default frame buffer to go back to
    EXPECT_EQ(describe(ColourTarget::readPixel(12, 8)), describe(Color4B(0, 0, 255, 255)));
    EXPECT_FLOAT_EQ(depthAt(5, 5), 1.0f);
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(depthMask, GL_FALSE);
    EXPECT_EQ(test::currentInteger(GL_STENCIL_WRITEMASK), 0);
    // Opens the stencil mask again for later tests.
    glStencilMask(~0u);

    white->release();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Drops the last reference to fb, once it is no longer bound; fb must then leave the set.
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_FALSE(FrameBuffer::getAllFrameBuffers().count(fb));
}

TEST_F(FrameBufferGLTest, TheDefaultFrameBufferWrapsTheBoundOneAndIsClearedWithEveryOther) {
    ColourTarget window(8);  // stands for the window's frame buffer
    // The target leaves itself bound, and getOrCreateDefaultFBO adopts whatever is bound when it
    // creates the object.
    const GLuint windowFBO = boundFramebuffer();
    EXPECT_EQ(FrameBuffer::getOrCreateDefaultFBO(nullptr), nullptr);

    FrameBuffer* defaultFBO = FrameBuffer::getOrCreateDefaultFBO(view());
    ASSERT_NE(defaultFBO, nullptr);
    defaultFBO->retain();  // as the director does
    EXPECT_TRUE(defaultFBO->isDefaultFBO());
    EXPECT_EQ(defaultFBO->getFBO(), windowFBO);
    EXPECT_EQ(defaultFBO->getFID(), 0);
    // A different view pointer still gives the existing object.
    EXPECT_EQ(FrameBuffer::getOrCreateDefaultFBO(reinterpret_cast<GLView*>(this)), defaultFBO);

    // Turns the window white and unbinds it, so the black read back shows that clearAllFBOs found
    // and cleared it by itself. The default clear colour is opaque black.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    testing::internal::CaptureStdout();
    FrameBuffer::clearAllFBOs();
    defaultFBO->applyFBO();
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("FBO is"), std::string::npos);  // never attaches
    EXPECT_EQ(boundFramebuffer(), windowFBO);
    EXPECT_EQ(describe(window.pixel(2, 2)), describe(Color4B(0, 0, 0, 255)));

    defaultFBO->setClearColor(Color4F(1, 0, 0, 1));
    FrameBuffer::clearAllFBOs();
    EXPECT_EQ(describe(window.pixel(2, 2)), describe(Color4B(255, 0, 0, 255)));

    // Another frame buffer is cleared too, and the default one is bound afterwards.
    FrameBuffer* other = FrameBuffer::create(2, 8, 8);
    RenderTarget* colour = RenderTarget::create(8, 8);
    other->attachRenderTarget(colour);
    other->setClearColor(Color4F(0, 1, 0, 1));
    // Swallows the line printed when other makes its attachment.
    testing::internal::CaptureStdout();
    FrameBuffer::clearAllFBOs();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(boundFramebuffer(), windowFBO);
    // The pixel is read from the bound frame buffer, so other must be applied first.
    other->applyFBO();
    EXPECT_EQ(describe(ColourTarget::readPixel(4, 4)), describe(Color4B(0, 255, 0, 255)));
    FrameBuffer::applyDefaultFBO();

    testing::internal::CaptureStdout();
    // The default frame buffer refuses both calls, even with a null depth-stencil target, and
    // keeps no render target.
    defaultFBO->attachRenderTarget(colour);
    defaultFBO->attachDepthStencilTarget(nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Can not apply render target to default FBO"), std::string::npos);
    EXPECT_NE(log.find("Can not apply depth stencil target to default FBO"), std::string::npos);
    EXPECT_EQ(defaultFBO->getRenderTarget(), nullptr);

    // Once the default frame buffer is gone, applying it does nothing.
    defaultFBO->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    FrameBuffer::applyDefaultFBO();
    EXPECT_EQ(boundFramebuffer(), 0u);
    for (FrameBuffer* fb : FrameBuffer::getAllFrameBuffers()) EXPECT_FALSE(fb->isDefaultFBO());
}

// The window's depth and stencil wait until something may test them, then get the clear values.
TEST_F(FrameBufferGLTest, TheDefaultFrameBuffersDepthAndStencilAreClearedBeforeUse) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);  // the hidden window's own
    FrameBuffer* defaultFBO = FrameBuffer::getOrCreateDefaultFBO(view());
    ASSERT_NE(defaultFBO, nullptr);
    defaultFBO->retain();
    // Depth 0.25 and stencil 7 differ from the expected 1.0 and 0, so leftovers would show. A
    // stencil mask of 0x0F is neither fully open nor fully shut, so putting back a fixed value
    // instead of the old one would be caught.
    glDepthMask(GL_TRUE);
    glClearDepth(0.25);
    glClearStencil(7);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDepthMask(GL_FALSE);
    glStencilMask(0x0F);

    // Depth and stencil stay pending after clearAllFBOs; flush carries out their clear before the
    // read.
    FrameBuffer::clearAllFBOs();
    DeferredClear::flush();
    GLint stencil = -1, stencilMask = 0;
    glReadPixels(5, 5, 1, 1, GL_STENCIL_INDEX, GL_INT, &stencil);
    EXPECT_FLOAT_EQ(depthAt(5, 5), 1.0f);
    EXPECT_EQ(stencil, 0);
    // Only the low 8 bits are compared below, as GL may report mask bits that the stencil buffer
    // doesn't have.
    glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
    EXPECT_EQ(stencilMask & 0xFF, 0x0F) << "write masks are left as they were";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glStencilMask(~0u);
    defaultFBO->release();
}

TEST_F(FrameBufferGLTest, AttachingChecksSizesAndKeepsTargetsAlive) {
    FrameBuffer* fb = FrameBuffer::create(3, 32, 32);
    RenderTargetRenderBuffer* small = RenderTargetRenderBuffer::create(16, 16);
    RenderTargetRenderBuffer* fitting = RenderTargetRenderBuffer::create(32, 32);
    RenderTargetDepthStencil* depthStencil = RenderTargetDepthStencil::create(32, 32);
    RenderTargetDepthStencil* smallDepth = RenderTargetDepthStencil::create(16, 16);
    EXPECT_NE(fitting->getBuffer(), 0u);
    EXPECT_EQ(fitting->getType(), experimental::RenderTargetBase::Type::RenderBuffer);

    testing::internal::CaptureStdout();
    fb->attachRenderTarget(small);
    fb->attachDepthStencilTarget(smallDepth);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Error, attach a render target with different size, Skip."), std::string::npos);
    EXPECT_NE(log.find("Error, attach a render target Depth stencil with different size, Skip."), std::string::npos);
    // A refused target leaves its slot empty.
    EXPECT_EQ(fb->getRenderTarget(), nullptr);
    EXPECT_EQ(fb->getDepthStencilTarget(), nullptr);

    fb->attachRenderTarget(fitting);
    fb->attachDepthStencilTarget(depthStencil);
    testing::internal::CaptureStdout();
    fb->applyFBO();
    fb->applyFBO();  // attaches only once while nothing changes
    log = testing::internal::GetCapturedStdout();
    // Equal first and last positions mean the line was printed at most once. The next check rules
    // out zero times, where both would be npos.
    EXPECT_EQ(log.find("FBO is"), log.rfind("FBO is"));
    EXPECT_NE(log.find("FBO is"), std::string::npos);
    EXPECT_EQ(GLuint(attachedName(GL_COLOR_ATTACHMENT0)), fitting->getBuffer());

    // The target already attached survives being attached again, which marks the attachments dirty.
    const unsigned int references = fitting->getReferenceCount();
    fb->attachRenderTarget(fitting);
    // Attaching the same target again must neither leak a reference nor lose one.
    EXPECT_EQ(fitting->getReferenceCount(), references);
    // Detaching the depth-stencil target releases it and attaches 0 at the next apply.
    const unsigned int depthReferences = depthStencil->getReferenceCount();
    fb->attachDepthStencilTarget(nullptr);
    EXPECT_EQ(depthStencil->getReferenceCount(), depthReferences - 1);
    testing::internal::CaptureStdout();
    fb->applyFBO();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("FBO is"), std::string::npos);
    EXPECT_EQ(attachedName(GL_DEPTH_ATTACHMENT), 0);
    EXPECT_EQ(attachedName(GL_STENCIL_ATTACHMENT), 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(FrameBufferGLTest, ATextureTargetStartsFromFourZeroBytesPerPixelWhateverTheFormat) {
    RenderTarget* target = RenderTarget::create(64, 32, Texture2D::PixelFormat::RGBA4444);
    ASSERT_NE(target, nullptr);
    // 64 x 32 x 4 = 8192 bytes, though RGBA4444 itself needs only two bytes a pixel, or 4096.
    EXPECT_EQ(renderEnv.lastLength, 8192u);
    EXPECT_EQ(renderEnv.lastFormat, Texture2D::PixelFormat::RGBA4444);
    EXPECT_EQ(target->getType(), experimental::RenderTargetBase::Type::Texture);
    EXPECT_EQ(target->getWidth(), 64u);
    EXPECT_EQ(target->getHeight(), 32u);

    testing::internal::CaptureStdout();
    // At four bytes a pixel this would be 2^34 bytes, more than 32 bits hold; create logs the
    // texture limit and returns null instead.
    EXPECT_EQ(RenderTarget::create(1u << 30, 4), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("above the GL texture limit"), std::string::npos);
}

TEST_F(FrameBufferGLTest, ViewportDefaultsToTheUnitRectangle) {
    const experimental::Viewport unit;
    EXPECT_EQ(unit._left, 0);
    EXPECT_EQ(unit._bottom, 0);
    EXPECT_EQ(unit._width, 1);
    EXPECT_EQ(unit._height, 1);
    // Height is the fourth argument, after left, bottom and width.
    const experimental::Viewport pixels(1, 2, 3, 4);
    EXPECT_EQ(pixels._height, 4);
}

}  // namespace
}  // namespace tern

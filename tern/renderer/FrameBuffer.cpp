/*
 * Wraps GL framebuffer objects and keeps a class-wide set of them, maintained by constructor and
 * destructor. Attaching a target only stores it and marks the binding dirty; the next applyFBO
 * makes the GL attachment, because that needs the object bound. clearFBO goes through applyFBO, so
 * it also brings pending attachments up to date, and it ends by binding the default frame buffer
 * if there is one. The default one takes over an existing GL name, refuses targets and leaves its
 * depth and stencil clears to DeferredClear.
 */
#include "tern/renderer/FrameBuffer.h"

#include <new>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/WorkCounters.h"
#include "tern/renderer/DeferredClear.h"
#include "tern/renderer/RenderTarget.h"
#include "tern/renderer/RendererEnvironment.h"
#include "tern/renderer/TNGL.h"

namespace tern::experimental {

std::set<FrameBuffer*> FrameBuffer::_frameBuffers;
FrameBuffer* FrameBuffer::_defaultFBO = nullptr;

// Registration is tied to the object's lifetime, so the set holds no pointer to a destroyed frame
// buffer.
FrameBuffer::FrameBuffer() { _frameBuffers.insert(this); }

FrameBuffer::~FrameBuffer() {
    TN_SAFE_RELEASE_NULL(_rt);
    TN_SAFE_RELEASE_NULL(_rtDepthStencil);
    // The default frame buffer deletes the view's name too; deleting 0 would be a no-op anyway.
    if (_fbo) glDeleteFramebuffers(1, &_fbo);
    _fbo = 0;
    _frameBuffers.erase(this);
    // Clearing the pointer lets getOrCreateDefaultFBO build a new one later instead of returning a
    // dead object.
    if (_isDefault || _defaultFBO == this) _defaultFBO = nullptr;
}

FrameBuffer* FrameBuffer::create(uint8_t fid, unsigned int width, unsigned int height) {
    auto* frameBuffer = new FrameBuffer();
    if (frameBuffer && frameBuffer->init(fid, width, height)) {
        frameBuffer->autorelease();
        return frameBuffer;
    }
    delete frameBuffer;
    return nullptr;
}

bool FrameBuffer::init(uint8_t fid, unsigned int width, unsigned int height) {
    _fid = fid;
    _width = width;
    _height = height;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    WorkCounters::add(WorkCounters::RENDER_TARGETS);
    glGenFramebuffers(1, &_fbo);
    // A generated name becomes a framebuffer object only when first bound, so it is bound once and
    // the previous binding is restored.
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    return true;
}

bool FrameBuffer::initWithGLView(GLView* view) {
    if (!view) return false;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // The name comes from the current binding, not from the view, which is only tested for null;
    // the right framebuffer must be bound before the call.
    _fbo = GLuint(bound);
    return true;
}

FrameBuffer* FrameBuffer::getOrCreateDefaultFBO(GLView* view) {
    if (_defaultFBO) return _defaultFBO;
    auto* frameBuffer = new FrameBuffer();
    if (frameBuffer && frameBuffer->initWithGLView(view)) {
        // Autoreleased and held here by a bare pointer: unless the caller retains it, it goes with
        // the pool, and the destructor then resets _defaultFBO.
        frameBuffer->autorelease();
        frameBuffer->_isDefault = true;
        _defaultFBO = frameBuffer;
    } else {
        // The destructor takes the failed object out of the registry again.
        delete frameBuffer;
        _defaultFBO = nullptr;
    }
    return _defaultFBO;
}

void FrameBuffer::applyDefaultFBO() {
    if (_defaultFBO) _defaultFBO->applyFBO();
}

void FrameBuffer::clearAllFBOs() {
    // Clearing binds and rebinds, but never creates or destroys a frame buffer: the set holds still.
    for (FrameBuffer* frameBuffer : _frameBuffers) frameBuffer->clearFBO();
}

void FrameBuffer::applyFBO() {
    TN_CHECK_GL_ERROR();
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    TN_CHECK_GL_ERROR();
    // Attachments are stored in the framebuffer object, so they are made again only after a
    // change. The flag starts true, which makes the first apply attach the targets set so far.
    if (_fboBindingDirty && !_isDefault) {
        TN_CHECK_GL_ERROR();
        GLuint colour = 0;
        if (_rt) {
            if (_rt->getType() == RenderTargetBase::Type::Texture) {
                colour = RendererEnvironment::get()->getTextureName(_rt->getTexture());
                glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
            } else {
                colour = _rt->getBuffer();
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
            }
        }
        TN_CHECK_GL_ERROR();
        // One renderbuffer serves both attachment points; name 0 detaches, which is how a null
        // target takes effect.
        const GLuint depthStencil = _rtDepthStencil ? _rtDepthStencil->getBuffer() : 0;
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
        TN_CHECK_GL_ERROR();
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
        TN_CHECK_GL_ERROR();
        log("FBO is %d _fbo %d color, %d ds", int(_fbo), int(colour), int(depthStencil));
        _fboBindingDirty = false;
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        log("FrameBuffer Status Error %d", int(glCheckFramebufferStatus(GL_FRAMEBUFFER)));
    TN_CHECK_GL_ERROR();
}

void FrameBuffer::clearFBO() {
    applyFBO();
    glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    glClearDepth(_clearDepth);
    glClearStencil(_clearStencil);
    if (_isDefault) {
        // The window's depth and stencil are cleared every frame, and most frames test neither. The
        // deferred clear sets its own write masks; turning them on and off here for a colour clear would
        // only make the driver check its state again.
        glClear(GL_COLOR_BUFFER_BIT);
        // Requested while this framebuffer is still bound, since DeferredClear records the binding
        // of the moment.
        DeferredClear::requestDepth(_clearDepth);
        DeferredClear::requestStencil(_clearStencil);
    } else {
        // Write masks left off by earlier drawing would keep depth and stencil from being cleared.
        GLboolean depthWrite = GL_TRUE;
        GLint stencilWrite = ~0;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilWrite);
        glDepthMask(GL_TRUE);
        glStencilMask(~0u);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glDepthMask(depthWrite);
        glStencilMask(GLuint(stencilWrite));
    }
    applyDefaultFBO();
}

void FrameBuffer::attachRenderTarget(RenderTargetBase* renderTarget) {
    if (_isDefault) {
        log("Can not apply render target to default FBO");
        return;
    }
    TN_ASSERT(renderTarget, "Render target cannot be null");
    if (renderTarget->getWidth() != _width || renderTarget->getHeight() != _height) {
        log("Error, attach a render target with different size, Skip.");
        return;
    }
    // Retained before the old one is released, so attaching the current target again cannot
    // destroy it in between.
    renderTarget->retain();
    TN_SAFE_RELEASE(_rt);
    _rt = renderTarget;
    _fboBindingDirty = true;
}

void FrameBuffer::attachDepthStencilTarget(RenderTargetDepthStencil* renderTarget) {
    if (_isDefault) {
        log("Can not apply depth stencil target to default FBO");
        return;
    }
    if (renderTarget && (renderTarget->getWidth() != _width || renderTarget->getHeight() != _height)) {
        log("Error, attach a render target Depth stencil with different size, Skip.");
        return;
    }
    TN_SAFE_RETAIN(renderTarget);
    TN_SAFE_RELEASE(_rtDepthStencil);
    _rtDepthStencil = renderTarget;
    _fboBindingDirty = true;
}

}  // namespace tern::experimental

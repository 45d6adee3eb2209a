/*
 * Renders node trees into a texture in two phases: first begin, end and the clear and save calls
 * queue commands, then the renderer runs those commands and they reach the on... handlers. The
 * group opened by begin and closed by end keeps the frame buffer switch ahead of the content and
 * the switch back behind it. Matrices captured in begin are loaded again in onBegin, because the
 * director's stacks have moved on by the time the renderer runs. The queued callbacks capture
 * this, so the node must stay alive until the renderer has run them.
 */
#include "tern/scene/RenderTexture.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>

#include "tern/base/AsciiCase.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/WorkCounters.h"
#include "tern/base/ternUtils.h"
#include "tern/platform/Configuration.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/GLView.h"
#include "tern/renderer/FrameBuffer.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/RendererEnvironment.h"
#include "tern/renderer/TNGL.h"
#include "tern/scene/Director.h"
#include "tern/scene/Sprite.h"

namespace tern {

namespace {

constexpr const char* kSourceName = "2d/TNRenderTexture";

Director* requireDirector() {
    Director* director = Director::getInstanceIfCreated();
    TN_ASSERT(director != nullptr, "Director is null when setting matrix stack");
    return director;
}

bool usesTextureCopy() { return Configuration::getInstance()->checkForGLExtension("GL_QCOM"); }

// Drivers that report "GL_QCOM" want the frame buffer cleared through a second attachment before use.
void clearThroughTextureCopy(Texture2D* textureCopy, Texture2D* texture, const char* function) {
    // The render texture's frame buffer must already be bound. The clear hits the copy's colour
    // and the frame buffer's depth, so the real texture keeps its colour; reattaching it
    // afterwards makes later draws and reads use it again.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textureCopy->getName(), 0);
    checkGLError(kSourceName, function, __LINE__);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);
}

// A new texture of zeroed pixels with one reference for the caller, or null (logged).
Texture2D* createBlankTexture(const void* zeroes, size_t length, Texture2D::PixelFormat format, int width, int height,
                              const Size& contentSize) {
    auto* texture = new Texture2D();
    if (texture && texture->initWithData(zeroes, ssize_t(length), format, width, height, contentSize)) return texture;
    log("tern: RenderTexture: cannot make a %d x %d texture", width, height);
    // A failed init still leaves the new object with its first reference, so releasing it here
    // frees it.
    TN_SAFE_RELEASE(texture);
    return nullptr;
}

}  // namespace

RenderTexture* RenderTexture::create(int w, int h, Texture2D::PixelFormat format, unsigned int depthStencilFormat) {
    auto* texture = new RenderTexture();
    if (texture && texture->initWithWidthAndHeight(w, h, format, depthStencilFormat)) {
        texture->autorelease();
        return texture;
    }
    // A failed init may leave a frame buffer or render buffers behind; the destructor deletes
    // whatever has a non-zero name.
    delete texture;
    return nullptr;
}

RenderTexture* RenderTexture::create(int w, int h, Texture2D::PixelFormat format) { return create(w, h, format, 0); }

RenderTexture* RenderTexture::create(int w, int h) { return create(w, h, Texture2D::PixelFormat::RGBA8888, 0); }

RenderTexture::RenderTexture() = default;

RenderTexture::~RenderTexture() {
    // _texture is not released here, because its reference belongs to the sprite. The GL names are
    // zero until generated, so a node that never got through init makes no GL delete calls.
    TN_SAFE_RELEASE(_sprite);
    TN_SAFE_RELEASE(_textureCopy);
    if (_FBO) glDeleteFramebuffers(1, &_FBO);
    if (_depthRenderBuffer) glDeleteRenderbuffers(1, &_depthRenderBuffer);
    if (_stencilRenderBuffer) glDeleteRenderbuffers(1, &_stencilRenderBuffer);
    TN_SAFE_RELEASE(_UITextureImage);
}

bool RenderTexture::initWithWidthAndHeight(int w, int h, Texture2D::PixelFormat format) {
    return initWithWidthAndHeight(w, h, format, 0);
}

bool RenderTexture::initWithWidthAndHeight(int w, int h, Texture2D::PixelFormat format,
                                           unsigned int depthStencilFormat) {
    TN_ASSERT(format != Texture2D::PixelFormat::A8, "only RGB and RGBA formats are valid for a render texture");

    _fullRect = _rtTextureRect = Rect(0, 0, float(w), float(h));
    // Points become pixels here, with fractions cut off: 101 points at a scale of 1.5 give 151
    // pixels. The scale is read once, so a later change of it does not resize the texture.
    const float scale = requireDirector()->getContentScaleFactor();
    const int pixelsWide = int(float(w) * scale);
    const int pixelsHigh = int(float(h) * scale);
    _fullviewPort = Rect(0, 0, float(pixelsWide), float(pixelsHigh));
    _pixelSize = Size(float(pixelsWide), float(pixelsHigh));
    if (pixelsWide <= 0 || pixelsHigh <= 0) {
        log("tern: RenderTexture: %d x %d points make no pixels; not created", w, h);
        return false;
    }

    // The window's own frame buffer is not 0 on every platform (iOS, for one), so the current
    // binding is read and put back rather than assuming 0.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_oldFBO);

    int powW = pixelsWide;
    int powH = pixelsHigh;
    // Without support for other sizes both sides are rounded up: 200 x 100 pixels get a 256 x 128
    // texture. _pixelSize and the content size stay 200 x 100, so the sprite shows only the
    // rendered area.
    if (!supportsNPOT()) {
        powW = tnNextPOT(pixelsWide);
        powH = tnNextPOT(pixelsHigh);
    }
    // Four bytes per pixel, so 256 x 128 takes 131072 bytes. The sides are widened to size_t
    // before multiplying to keep the product out of int range. The same zeroed block fills both
    // the texture and its copy and is freed once both are made.
    const size_t dataLen = size_t(powW) * size_t(powH) * 4;
    void* data = calloc(dataLen, 1);
    if (!data) {
        log("tern: RenderTexture: not enough memory for a %d x %d texture", powW, powH);
        return false;
    }

    _pixelFormat = format;
    const Size contentSize{float(pixelsWide), float(pixelsHigh)};
    _texture = createBlankTexture(data, dataLen, format, powW, powH, contentSize);
    if (!_texture) {
        free(data);
        return false;
    }

    GLint oldRBO = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &oldRBO);

    if (usesTextureCopy()) {
        _textureCopy = createBlankTexture(data, dataLen, format, powW, powH, contentSize);
        if (!_textureCopy) {
            TN_SAFE_RELEASE_NULL(_texture);
            free(data);
            return false;
        }
    }
    free(data);

    WorkCounters::add(WorkCounters::RENDER_TARGETS);
    glGenFramebuffers(1, &_FBO);
    glBindFramebuffer(GL_FRAMEBUFFER, _FBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture->getName(), 0);

    if (depthStencilFormat != 0) {
        glGenRenderbuffers(1, &_depthRenderBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, _depthRenderBuffer);
        // The render buffer takes the rounded texture size, not the pixel size, since OpenGL ES 2
        // demands equal dimensions for all attachments of a frame buffer.
        glRenderbufferStorage(GL_RENDERBUFFER, depthStencilFormat, powW, powH);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthRenderBuffer);
        // A packed format holds depth and stencil together, so the one buffer is attached at both
        // points. With another format, such as a depth-only one, there is no stencil attachment.
        if (depthStencilFormat == GL_DEPTH24_STENCIL8)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthRenderBuffer);
    }
    // The status check reads the bound frame buffer, so it must come before the old binding is
    // restored below.
    TN_ASSERT(glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE,
              "Could not attach texture to framebuffer");

    _texture->setAliasTexParameters();

    // The sprite holds the texture from here on.
    Sprite* sprite = Sprite::createWithTexture(_texture);
    _texture->release();
    glBindRenderbuffer(GL_RENDERBUFFER, GLuint(oldRBO));
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(_oldFBO));
    // The reference from creation is already released at this point, so without a sprite the
    // texture may be gone and the pointer must not be kept.
    if (!sprite) {
        _texture = nullptr;
        return false;
    }
    // setSprite takes one reference and addChild another; the destructor gives back the first, the
    // child list the second.
    setSprite(sprite);
    _sprite->setFlippedY(true);
    // Content rendered into the texture has its alpha already multiplied in, so the sprite must
    // not multiply by it again.
    _sprite->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);

    _autoDraw = false;
    addChild(_sprite);
    return true;
}

bool RenderTexture::supportsNPOT() const { return Configuration::getInstance()->supportsNPOT(); }

Renderer* RenderTexture::renderer() const {
    Renderer* renderer = RendererEnvironment::get()->getRenderer();
    TN_ASSERT(renderer != nullptr, "RenderTexture needs the director's renderer");
    return renderer;
}

void RenderTexture::setSprite(Sprite* sprite) {
    // Retaining the new sprite before releasing the old one keeps it alive when both are the same
    // object. Null is accepted and leaves the node without a sprite, which visit allows for.
    TN_SAFE_RETAIN(sprite);
    TN_SAFE_RELEASE(_sprite);
    _sprite = sprite;
}

void RenderTexture::setVirtualViewport(const Vec2& rtBegin, const Rect& fullRect, const Rect& fullViewport) {
    // Only the origin changes; the size set in init stays. The values are read in onBegin, so they
    // count when the renderer runs, not when begin is called.
    _rtTextureRect.origin = rtBegin;
    _fullRect = fullRect;
    _fullviewPort = fullViewport;
}

void RenderTexture::listenToBackground(EventCustom*) {}

void RenderTexture::listenToForeground(EventCustom*) {}

void RenderTexture::applyTextureProjection(Director* director) {
    // The window's projection puts the window on the unit square; scaled by window / texture pixels,
    // the rendered area covers it instead.
    director->setProjection(director->getProjection());
    const Size winSize = director->getWinSizeInPixels();
    const float widthRatio = winSize.width / _pixelSize.width;
    const float heightRatio = winSize.height / _pixelSize.height;
    Mat4 orthoMatrix;
    // Bounds of 1 / ratio on each side make a matrix that scales by the ratio. A 960 pixel wide
    // window and a 480 pixel wide texture give a ratio of 2 and bounds of -0.5 to 0.5, hence a
    // horizontal scale of 2.
    Mat4::createOrthographicOffCenter(-1.0f / widthRatio, 1.0f / widthRatio, -1.0f / heightRatio, 1.0f / heightRatio,
                                      -1, 1, &orthoMatrix);
    director->multiplyMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, orthoMatrix);
}

void RenderTexture::begin() {
    Director* director = requireDirector();
    // These two pushes are undone by the pops in end. The matrices are saved before the texture
    // projection is applied, because onBegin applies it again itself; saving the scaled one would
    // scale twice.
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    _projectionMatrix = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    _transformMatrix = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    if (!_keepMatrix) applyTextureProjection(director);

    Renderer* target = renderer();
    _groupCommand.init(_globalZOrder);
    // The group command goes in before its queue is pushed, so it lands in the enclosing queue.
    // Whatever is added after pushGroup goes into the group, starting with the begin command.
    target->addCommand(&_groupCommand);
    target->pushGroup(_groupCommand.getRenderQueueID());

    _beginCommand.init(_globalZOrder);
    _beginCommand.drawCallback = [this] { onBegin(); };
    target->addCommand(&_beginCommand);
}

void RenderTexture::onBegin() {
    Director* director = requireDirector();
    _oldProjMatrix = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, _projectionMatrix);
    _oldTransMatrix = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _transformMatrix);
    if (!_keepMatrix) applyTextureProjection(director);

    const Size& viewportSize = _fullviewPort.size;
    // Pixels per point of the full picture. For a 480 point wide picture with a 960 pixel viewport
    // the ratio is 2, and a part starting at x = 100 gets a viewport origin of (0 - 100) * 2 =
    // -200, which brings that part to the texture's left edge. Without a virtual viewport both
    // origins are zero and the viewport covers the rendered area.
    const float widthRatio = viewportSize.width / _fullRect.size.width;
    const float heightRatio = viewportSize.height / _fullRect.size.height;
    const Vec2 origin((_fullRect.origin.x - _rtTextureRect.origin.x) * widthRatio,
                      (_fullRect.origin.y - _rtTextureRect.origin.y) * heightRatio);
    glViewport(GLint(origin.x), GLint(origin.y), GLsizei(viewportSize.width), GLsizei(viewportSize.height));

    // Read at render time, since the binding to return to is the one in force when the group runs;
    // onEnd restores it.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, _FBO);
    if (_textureCopy && _texture && usesTextureCopy()) clearThroughTextureCopy(_textureCopy, _texture, "onBegin");
}

void RenderTexture::end() {
    _endCommand.init(_globalZOrder);
    _endCommand.drawCallback = [this] { onEnd(); };

    Director* director = requireDirector();
    Renderer* target = renderer();
    // The end command must be added before popGroup, or it would fall outside the group and no
    // longer be tied to the end of its content.
    target->addCommand(&_endCommand);
    target->popGroup();
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void RenderTexture::onEnd() {
    Director* director = requireDirector();
    // Undoes onBegin: frame buffer first, then the window's viewport, then the matrices that were
    // current before the group ran.
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(_oldFBO));
    director->setViewport();
    const experimental::Viewport& viewport = GLView::getDefaultViewport();
    glViewport(GLint(viewport._left), GLint(viewport._bottom), GLsizei(viewport._width), GLsizei(viewport._height));
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, _oldProjMatrix);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _oldTransMatrix);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a, 0, 0, GL_COLOR_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue) {
    beginWithClear(r, g, b, a, depthValue, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue) {
    beginWithClear(r, g, b, a, depthValue, stencilValue,
                   GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                                   unsigned int flags) {
    // The values are stored in the node, not in the command, so they also become the ones auto
    // draw clears with from now on. onClear reads them when it runs.
    setClearColor(Color4F(r, g, b, a));
    setClearDepth(depthValue);
    setClearStencil(stencilValue);
    setClearFlags(flags);
    begin();

    // Queued after begin, so the clear follows the begin command in the group and runs with the
    // texture's frame buffer bound.
    _beginWithClearCommand.init(_globalZOrder);
    _beginWithClearCommand.drawCallback = [this] { onClear(); };
    renderer()->addCommand(&_beginWithClearCommand);
}

void RenderTexture::clear(float r, float g, float b, float a) {
    // Queues a group holding only the begin, clear and end commands, so the texture is wiped when
    // the renderer runs, not at once.
    beginWithClear(r, g, b, a);
    end();
}

void RenderTexture::onClear() {
    // The clear values are GL state others rely on: each one changed here is put back.
    GLfloat oldClearColor[4] = {0, 0, 0, 0};
    GLfloat oldDepthClearValue = 0;
    GLint oldStencilClearValue = 0;
    // Values are saved and changed only for buffers named in the flags. With colour alone, the
    // depth and stencil contents and their clear values stay untouched; with flags of 0 nothing is
    // cleared.
    if (_clearFlags & GL_COLOR_BUFFER_BIT) {
        glGetFloatv(GL_COLOR_CLEAR_VALUE, oldClearColor);
        glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    }
    if (_clearFlags & GL_DEPTH_BUFFER_BIT) {
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepthClearValue);
        glClearDepth(_clearDepth);
    }
    if (_clearFlags & GL_STENCIL_BUFFER_BIT) {
        glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencilClearValue);
        glClearStencil(_clearStencil);
    }
    glClear(_clearFlags);
    if (_clearFlags & GL_COLOR_BUFFER_BIT)
        glClearColor(oldClearColor[0], oldClearColor[1], oldClearColor[2], oldClearColor[3]);
    if (_clearFlags & GL_DEPTH_BUFFER_BIT) glClearDepth(oldDepthClearValue);
    if (_clearFlags & GL_STENCIL_BUFFER_BIT) glClearStencil(oldStencilClearValue);
}

void RenderTexture::clearDepth(float depthValue) {
    // The clear sits between its own begin and end, so it affects this texture's depth buffer and
    // leaves the window's alone.
    setClearDepth(depthValue);
    begin();
    _clearDepthCommand.init(_globalZOrder);
    _clearDepthCommand.drawCallback = [this] { onClearDepth(); };
    renderer()->addCommand(&_clearDepthCommand);
    end();
}

void RenderTexture::onClearDepth() {
    GLfloat oldDepthClearValue = 0;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepthClearValue);
    glClearDepth(_clearDepth);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(oldDepthClearValue);
}

void RenderTexture::clearStencil(int stencilValue) {
    // Runs immediately without touching _clearStencil or the queue, unlike clearDepth; the GL
    // clear value is put back afterwards.
    GLint oldStencilClearValue = 0;
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencilClearValue);
    glClearStencil(stencilValue);
    glClear(GL_STENCIL_BUFFER_BIT);
    glClearStencil(oldStencilClearValue);
}

void RenderTexture::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    Director* director = requireDirector();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    // Loading this node's transform also matters to draw: the begin it calls captures the top of
    // the modelview stack for use at render time.
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    if (_sprite) _sprite->visit(renderer, _modelViewTransform, flags);
    if (isVisitableByVisitingCamera()) draw(renderer, _modelViewTransform, flags);
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void RenderTexture::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!_autoDraw) return;
    // Reached only with auto draw on. The stored flags start at 0, so the texture keeps its
    // earlier content until flags are set directly or through beginWithClear.
    begin();

    _clearCommand.init(_globalZOrder);
    _clearCommand.drawCallback = [this] { onClear(); };
    // The clear goes to the renderer passed in, while begin and end use renderer(); both must be
    // the same object for the clear to land inside the group.
    renderer->addCommand(&_clearCommand);

    sortAllChildren();
    for (Node* child : _children) {
        // The sprite shows this very texture, and GL leaves the result undefined when a texture is
        // sampled while being rendered to. visit handles the sprite instead.
        if (child != _sprite) child->visit(renderer, transform, flags);
    }
    end();
}

Image* RenderTexture::newImage(bool flipImage) {
    TN_ASSERT(_pixelFormat == Texture2D::PixelFormat::RGBA8888, "only RGBA8888 can be saved as image");
    if (!_texture) return nullptr;

    // The rendered area; a texture rounded up to powers of two has unused rows and columns beyond it.
    const int width = int(_pixelSize.width);
    const int height = int(_pixelSize.height);
    auto* image = new Image();
    if (!image) return nullptr;

    const size_t rowBytes = size_t(width) * 4;
    const size_t length = rowBytes * size_t(height);
    auto* buffer = static_cast<unsigned char*>(malloc(length));
    auto* tempData = static_cast<unsigned char*>(malloc(length));
    if (!buffer || !tempData) {
        log("tern: RenderTexture: not enough memory to read back %d x %d pixels", width, height);
        free(buffer);
        free(tempData);
        // The caller still gets an image to release, but one without pixel data.
        return image;
    }

    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, _FBO);
    if (_textureCopy && usesTextureCopy()) clearThroughTextureCopy(_textureCopy, _texture, "newImage");
    // Rows must arrive without padding, since the offsets below assume exactly width * 4 bytes per
    // row. The setting is not restored.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, tempData);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(_oldFBO));

    const unsigned char* pixels = tempData;
    if (flipImage) {
        // GL's first row is the bottom of the picture.
        for (int i = 0; i < height; ++i)
            memcpy(buffer + size_t(i) * rowBytes, tempData + size_t(height - 1 - i) * rowBytes, rowBytes);
        // Row i comes from row height - 1 - i: with three rows, 0, 1, 2 are filled from 2, 1, 0.
        // Unflipped, the read-back buffer is used directly.
        pixels = buffer;
    }
    if (!image->initWithRawData(pixels, ssize_t(length), width, height, 8, false))
        log("tern: RenderTexture: the read-back pixels did not make an image");

    free(buffer);
    free(tempData);
    return image;
}

bool RenderTexture::saveToFile(const std::string& filename, bool isRGBA, SaveFileCallback callback) {
    // Lower case is used only for matching, so "Shot.PNG" counts as PNG while the file keeps its
    // own spelling. PNG is tested first; a name with neither extension is logged and passed on as
    // JPG.
    const std::string lowerName = asciiLower(filename);

    if (lowerName.find(".png") != std::string::npos)
        return saveToFile(filename, Image::Format::PNG, isRGBA, std::move(callback));
    if (lowerName.find(".jpg") != std::string::npos) {
        if (isRGBA) log("RGBA is not supported for JPG format.");
        return saveToFile(filename, Image::Format::JPG, false, std::move(callback));
    }
    log("Only PNG and JPG format are supported now!");
    return saveToFile(filename, Image::Format::JPG, false, std::move(callback));
}

bool RenderTexture::saveToFile(const std::string& filename, Image::Format format, bool isRGBA,
                               SaveFileCallback callback) {
    TN_ASSERT(format == Image::Format::JPG || format == Image::Format::PNG,
              "the image can only be saved as JPG or PNG format");
    if (isRGBA && format == Image::Format::JPG) log("RGBA is not supported for JPG format");

    _saveFileCallback = std::move(callback);
    const std::string fullpath = FileUtils::getInstance()->getWritablePath() + filename;
    _saveToFileCommand.init(_globalZOrder);
    // The path is captured by value because the callback runs after this call has returned. To
    // save what a begin and end pair draws, call this after end, so that the save is queued behind
    // the group.
    _saveToFileCommand.drawCallback = [this, fullpath, isRGBA] { onSaveToFile(fullpath, isRGBA); };
    renderer()->addCommand(&_saveToFileCommand);
    return true;
}

void RenderTexture::onSaveToFile(const std::string& fullpath, bool isRGBA) {
    Image* image = newImage(true);
    // Image::saveToFile picks the encoding by the path's extension and logs what it refuses.
    if (image) (void)image->saveToFile(fullpath, !isRGBA);
    // Called even when no image was made or the write failed, so a call does not prove that the
    // file exists. The image is released only after it returns.
    if (_saveFileCallback) _saveFileCallback(this, fullpath);
    TN_SAFE_RELEASE(image);
}

}  // namespace tern

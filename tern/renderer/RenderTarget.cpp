/*
 * Makes the surfaces a frame buffer draws into and frees them with their owner. Each create goes
 * through createTarget, which returns an autoreleased object or null if init fails. Each init
 * records the size in the base and then makes its storage: a zero-filled texture, or a render
 * buffer through a helper shared by the colour and depth-stencil kinds. The GL calls in init and
 * in the destructors need a current context.
 */
#include "tern/renderer/RenderTarget.h"

#include <cstdlib>
#include <new>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/math/ternGeometry.h"
#include "tern/renderer/RendererEnvironment.h"
#include "tern/renderer/TNGL.h"

namespace tern::experimental {

namespace {
// Makes a render buffer of the format and size, leaving the previous binding in place.
GLuint makeRenderBuffer(GLenum format, unsigned int width, unsigned int height) {
    GLint previous = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &previous);
    GLuint buffer = 0;
    glGenRenderbuffers(1, &buffer);
    // glGenRenderbuffers only reserves a name; the first bind creates the object, and
    // glRenderbufferStorage acts on whichever buffer is bound.
    glBindRenderbuffer(GL_RENDERBUFFER, buffer);
    glRenderbufferStorage(GL_RENDERBUFFER, format, GLsizei(width), GLsizei(height));
    glBindRenderbuffer(GL_RENDERBUFFER, GLuint(previous));
    return buffer;
}

void deleteRenderBuffer(uint32_t* buffer) {
    // 0 means no buffer was made. A name the current context does not know as a render buffer is
    // skipped and keeps its value.
    if (*buffer && glIsRenderbuffer(*buffer)) {
        glDeleteRenderbuffers(1, buffer);
        *buffer = 0;
    }
}

// T is the exact type, so its own init runs although init is not virtual. When init fails, the
// destructor cleans up whatever was already made.
template <class T, class... Args>
T* createTarget(Args... args) {
    auto* target = new T();
    if (target && target->init(args...)) {
        target->autorelease();
        return target;
    }
    delete target;
    return nullptr;
}
}  // namespace

bool RenderTargetBase::init(unsigned int width, unsigned int height) {
    _width = width;
    _height = height;
    return true;
}

RenderTarget::RenderTarget() { _type = Type::Texture; }

RenderTarget::~RenderTarget() { TN_SAFE_RELEASE_NULL(_texture); }

RenderTarget* RenderTarget::create(unsigned int width, unsigned int height, Texture2D::PixelFormat format) {
    return createTarget<RenderTarget>(width, height, format);
}

// The size is stored before any check, so a failed init leaves it set; create discards such an
// object.
bool RenderTarget::init(unsigned int width, unsigned int height, Texture2D::PixelFormat format) {
    RenderTargetBase::init(width, height);
    TN_ASSERT(width > 0 && height > 0, "Invalid size");
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (width > unsigned(maxSize) || height > unsigned(maxSize)) {
        log("RenderTarget: %ux%u is above the GL texture limit of %d; target not made", width, height, int(maxSize));
        return false;
    }
    // Four bytes per pixel whatever the format; both sides are capped, so this cannot overflow.
    const size_t length = size_t(width) * size_t(height) * 4;
    // Zeroed memory gives the texture defined contents, so a target read before its first draw
    // shows zeros.
    void* zeros = std::calloc(length, 1);
    if (!zeros) return false;
    Texture2D* texture = RendererEnvironment::get()->createTextureWithData(zeros, length, format, width, height,
                                                                           Size(float(width), float(height)));
    std::free(zeros);
    // On a repeated init the old texture is given up even if the new one could not be made;
    // _texture is then null and the result false.
    TN_SAFE_RELEASE(_texture);
    _texture = texture;
    return texture != nullptr;
}

RenderTargetRenderBuffer::RenderTargetRenderBuffer() { _type = Type::RenderBuffer; }

RenderTargetRenderBuffer::~RenderTargetRenderBuffer() { deleteRenderBuffer(&_colorBuffer); }

RenderTargetRenderBuffer* RenderTargetRenderBuffer::create(unsigned int width, unsigned int height) {
    return createTarget<RenderTargetRenderBuffer>(width, height);
}

bool RenderTargetRenderBuffer::init(unsigned int width, unsigned int height) {
    RenderTargetBase::init(width, height);
    _colorBuffer = makeRenderBuffer(_format, width, height);
    return true;
}

// Shares the RenderBuffer type with the colour target, so getType does not tell the two apart.
RenderTargetDepthStencil::RenderTargetDepthStencil() { _type = Type::RenderBuffer; }

RenderTargetDepthStencil::~RenderTargetDepthStencil() { deleteRenderBuffer(&_depthStencilBuffer); }

RenderTargetDepthStencil* RenderTargetDepthStencil::create(unsigned int width, unsigned int height) {
    return createTarget<RenderTargetDepthStencil>(width, height);
}

bool RenderTargetDepthStencil::init(unsigned int width, unsigned int height) {
    RenderTargetBase::init(width, height);
    // Packed format, 24 bits of depth and 8 of stencil per pixel, so this one buffer can serve
    // both attachments.
    _depthStencilBuffer = makeRenderBuffer(GL_DEPTH24_STENCIL8, width, height);
    return true;
}

}  // namespace tern::experimental

/*
 * Forwards texture work to GL, with binding and deletion routed through the state cache so that
 * its record of the bound texture stays true. A caller gets the active backend, binds a name, and
 * then sets parameters or uploads, since those calls name no texture and act on whichever one is
 * bound. The two uncompressed upload paths also feed the work counters.
 */
#include "tern/renderer/TextureBackend.h"

#include "tern/base/WorkCounters.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/GLProgramCache.h"
#include "tern/renderer/GLStateCache.h"
#include "tern/renderer/TNGL.h"

namespace tern {
namespace {
TextureBackend s_glBackend;
TextureBackend* s_backend = nullptr;
}  // namespace

// The choice is made on each call, so a backend installed by set takes effect from the next get; a
// caller that kept the earlier pointer goes on using the old one.
TextureBackend* TextureBackend::get() { return s_backend ? s_backend : &s_glBackend; }

void TextureBackend::set(TextureBackend* backend) { s_backend = backend; }

int TextureBackend::getMaxTextureSize() {
    // Zero doubles as "not asked yet": if GL leaves the value at 0, the next call asks again.
    if (_maxTextureSize == 0) glGetIntegerv(GL_MAX_TEXTURE_SIZE, &_maxTextureSize);
    return _maxTextureSize;
}

uint32_t TextureBackend::generateTexture() {
    // Starts at 0 so that a glGenTextures that writes nothing is reported as 0.
    GLuint name = 0;
    glGenTextures(1, &name);
    return name;
}

void TextureBackend::bindTexture(uint32_t name) { GL::bindTexture2D(name); }

void TextureBackend::deleteTexture(uint32_t name) { GL::deleteTexture(name); }

void TextureBackend::setUnpackAlignment(int alignment) { glPixelStorei(GL_UNPACK_ALIGNMENT, alignment); }

void TextureBackend::setParameter(uint32_t parameter, int value) { glTexParameteri(GL_TEXTURE_2D, parameter, value); }

void TextureBackend::texImage(int level, uint32_t internalFormat, int width, int height, uint32_t format, uint32_t type,
                              const void* pixels) {
    WorkCounters::add(WorkCounters::TEXTURE_UPLOADS);
    // Counted at four bytes per pixel whatever the format: 256 x 128 adds 131072. Widening before
    // multiplying keeps the product out of 32-bit arithmetic.
    WorkCounters::add(WorkCounters::TEXTURE_BYTES, uint64_t(width) * uint64_t(height) * 4);
    glTexImage2D(GL_TEXTURE_2D, level, GLint(internalFormat), width, height, 0, format, type, pixels);
}

void TextureBackend::compressedTexImage(int level, uint32_t internalFormat, int width, int height, int byteCount,
                                        const void* data) {
    glCompressedTexImage2D(GL_TEXTURE_2D, level, internalFormat, width, height, 0, byteCount, data);
}

void TextureBackend::texSubImage(int x, int y, int width, int height, uint32_t format, uint32_t type,
                                 const void* pixels) {
    WorkCounters::add(WorkCounters::TEXTURE_UPLOADS);
    WorkCounters::add(WorkCounters::TEXTURE_BYTES, uint64_t(width) * uint64_t(height) * 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, format, type, pixels);
}

void TextureBackend::generateMipmap() { glGenerateMipmap(GL_TEXTURE_2D); }

uint32_t TextureBackend::getError() { return glGetError(); }

GLProgram* TextureBackend::getDefaultProgram() {
    GLProgramCache* cache = GLProgramCache::getInstance();
    return cache ? cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE) : nullptr;
}

}  // namespace tern

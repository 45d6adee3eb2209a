#include "tern/scene/CameraBackgroundBrush.h"

#include <algorithm>
#include <new>

#include "tern/base/Macros.h"
#include "tern/math/Mat4.h"
#include "tern/renderer/DeferredClear.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/GLProgramCache.h"
#include "tern/renderer/GLProgramState.h"
#include "tern/renderer/GLStateCache.h"
#include "tern/renderer/TNGL.h"

namespace tern {

static_assert(sizeof(V3F_C4B_T2F) == 24, "the brush hands its quad to GL with a 24-byte stride");

// Base brush

CameraBackgroundBrush::~CameraBackgroundBrush() { TN_SAFE_RELEASE(_glProgramState); }

CameraBackgroundBrush* CameraBackgroundBrush::createNoneBrush() {
    auto* brush = new CameraBackgroundBrush();
    if (brush == nullptr) return nullptr;
    (void)brush->init();
    brush->autorelease();
    return brush;
}

CameraBackgroundColorBrush* CameraBackgroundBrush::createColorBrush(const Color4F& color, float depth) {
    return CameraBackgroundColorBrush::create(color, depth);
}

CameraBackgroundDepthBrush* CameraBackgroundBrush::createDepthBrush(float depth) {
    return CameraBackgroundDepthBrush::create(depth);
}

// Depth brush

CameraBackgroundDepthBrush* CameraBackgroundDepthBrush::create(float depth) {
    auto* brush = new CameraBackgroundDepthBrush();
    if (brush == nullptr) return nullptr;
    brush->_depth = depth;
    (void)brush->init();
    brush->autorelease();
    return brush;
}

bool CameraBackgroundDepthBrush::init() {
    // The quad covers clip space; the program replaces z with the brush's depth.
    _quad.topLeft.position = Vec3(-1, 1, 0);
    _quad.bottomLeft.position = Vec3(-1, -1, 0);
    _quad.topRight.position = Vec3(1, 1, 0);
    _quad.bottomRight.position = Vec3(1, -1, 0);
    _quad.topLeft.texCoord = Tex2F(0, 1);
    _quad.bottomLeft.texCoord = Tex2F(0, 0);
    _quad.topRight.texCoord = Tex2F(1, 1);
    _quad.bottomRight.texCoord = Tex2F(1, 0);
    const Color4B black(0, 0, 0, 1);
    _quad.topLeft.color = _quad.bottomLeft.color = _quad.topRight.color = _quad.bottomRight.color = black;
    return true;
}

bool CameraBackgroundDepthBrush::ensureProgramState() {
    if (_glProgramState) return true;
    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* program = cache ? cache->getGLProgram(GLProgram::SHADER_CAMERA_CLEAR) : nullptr;
    if (program == nullptr) return false;
    _glProgramState = GLProgramState::getOrCreateWithGLProgram(program);
    TN_SAFE_RETAIN(_glProgramState);
    return _glProgramState != nullptr;
}

void CameraBackgroundDepthBrush::clearDepthOverViewport() {
    // The quad at clip z = depth lands at window depth near + (far - near) * (depth + 1) / 2 on every
    // pixel of the viewport; outside [-1, 1] it is clipped away and changes nothing.
    if (_depth >= -1.0f && _depth <= 1.0f) {
        GLfloat range[2] = {0, 1};
        glGetFloatv(GL_DEPTH_RANGE, range);
        const double windowDepth = double(range[0]) + double(range[1] - range[0]) * (double(_depth) + 1) / 2;
        // The frame's own depth clear, still waiting, already gives every pixel this depth.
        if (!DeferredClear::coversDepth(float(windowDepth))) {
            DeferredClear::flush();
            clearDepthTo(windowDepth);
        }
    }
    // The masks as the quad leaves them.
    glStencilMask(0xFFFFF);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    TN_CHECK_GL_ERROR_DEBUG();
}

void CameraBackgroundDepthBrush::clearDepthTo(double windowDepth) {
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    const GLboolean scissorTest = glIsEnabled(GL_SCISSOR_TEST);
    GLfloat oldClearDepth = 1;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldClearDepth);
    GLboolean oldDepthWrite = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &oldDepthWrite);

    // A clear ignores the viewport and keeps to the scissor box: the box becomes the part of the
    // viewport that the quad would have reached. A box over the whole target costs GL nothing.
    GLint left = viewport[0], bottom = viewport[1];
    GLint right = viewport[0] + viewport[2], top = viewport[1] + viewport[3];
    if (scissorTest) {
        left = std::max(left, box[0]);
        bottom = std::max(bottom, box[1]);
        right = std::min(right, box[0] + box[2]);
        top = std::min(top, box[1] + box[3]);
    }
    if (right <= left || top <= bottom) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(left, bottom, right - left, top - bottom);
    glDepthMask(GL_TRUE);
    glClearDepth(windowDepth);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(double(oldClearDepth));
    if (!oldDepthWrite) glDepthMask(GL_FALSE);
    glScissor(box[0], box[1], box[2], box[3]);
    if (!scissorTest) glDisable(GL_SCISSOR_TEST);
}

void CameraBackgroundDepthBrush::drawBackground(Camera* camera) {
    (void)camera;
    // Depth alone: a clear writes the same values as the quad, and a software rasteriser does it far
    // cheaper than shading every pixel of the viewport.
    if (!_clearColor) {
        clearDepthOverViewport();
        return;
    }
    if (!ensureProgramState()) return;
    DeferredClear::flush();

    const GLboolean colorWrites = _clearColor ? GL_TRUE : GL_FALSE;
    glColorMask(colorWrites, colorWrites, colorWrites, colorWrites);
    glStencilMask(0);

    const GLboolean oldDepthTest = glIsEnabled(GL_DEPTH_TEST);
    GLint oldDepthFunc = GL_LESS;
    glGetIntegerv(GL_DEPTH_FUNC, &oldDepthFunc);
    GLboolean oldDepthWrite = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &oldDepthWrite);

    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);

    _glProgramState->setUniformFloat("depth", _depth);
    _glProgramState->apply(Mat4::IDENTITY);

    // Straight from the brush's memory: no vertex array object, no buffers.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    const auto* base = reinterpret_cast<const unsigned char*>(&_quad.topLeft);
    constexpr GLsizei stride = sizeof(V3F_C4B_T2F);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(V3F_C4B_T2F, position));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(V3F_C4B_T2F, color));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(V3F_C4B_T2F, texCoord));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    static const GLushort indices[6] = {0, 1, 2, 3, 2, 1};
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, indices);

    if (!oldDepthTest) glDisable(GL_DEPTH_TEST);
    glDepthFunc(GLenum(oldDepthFunc));
    if (!oldDepthWrite) glDepthMask(GL_FALSE);

    // Opened fully rather than restored: the rest of the frame expects every mask open.
    glStencilMask(0xFFFFF);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    TN_CHECK_GL_ERROR_DEBUG();
}

// Colour brush

CameraBackgroundColorBrush* CameraBackgroundColorBrush::create(const Color4F& color, float depth) {
    auto* brush = new CameraBackgroundColorBrush();
    if (brush == nullptr) return nullptr;
    (void)brush->init();
    brush->setColor(color);
    brush->setDepth(depth);
    brush->autorelease();
    return brush;
}

bool CameraBackgroundColorBrush::init() {
    (void)CameraBackgroundDepthBrush::init();
    _clearColor = true;
    return true;
}

void CameraBackgroundColorBrush::setColor(const Color4F& color) {
    const Color4B bytes(color);
    _quad.topLeft.color = _quad.bottomLeft.color = _quad.topRight.color = _quad.bottomRight.color = bytes;
}

}  // namespace tern

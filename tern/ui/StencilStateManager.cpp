/*
 * Clips content to a shape by giving each open container one bit of the stencil buffer. The static
 * layer counter picks the bit, and each manager keeps the GL state it found in its own members.
 * Control runs in three calls: the first saves state, resets the bit and sets up the shape's pass;
 * the second switches to a test against the bits; the third puts the saved state back. The calls
 * must be paired and properly nested, as the counter and the saved state unwind like a stack.
 */
#include "tern/ui/StencilStateManager.h"

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/GLProgramCache.h"
#include "tern/renderer/GLStateCache.h"
#include "tern/renderer/RenderState.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/TNGL.h"
#include "tern/scene/Director.h"

namespace tern {

// Shared by all managers, so nested containers get different bits. The outermost container raises
// it to 0 and uses bit value 1.
int StencilStateManager::s_layer = -1;

namespace {

// Keeps the default state block's record of depth writing in step with the direct glDepthMask
// calls. Does nothing while no default block exists.
void setDefaultDepthWrite(bool enabled) {
    if (RenderState::StateBlock::_defaultState) RenderState::StateBlock::_defaultState->setDepthWrite(enabled);
}

}  // namespace

// Reads the live GL state, which for a nested container is the enclosing container's test. There
// is one set of members, so a manager must not be entered again before its onAfterVisit.
void StencilStateManager::saveStencilState() {
    _currentStencilEnabled = glIsEnabled(GL_STENCIL_TEST) != GL_FALSE;
    GLint value = 0;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &value);
    _currentStencilWriteMask = uint32_t(value);
    glGetIntegerv(GL_STENCIL_FUNC, &value);
    _currentStencilFunc = uint32_t(value);
    glGetIntegerv(GL_STENCIL_REF, &value);
    _currentStencilRef = value;
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &value);
    _currentStencilValueMask = uint32_t(value);
    glGetIntegerv(GL_STENCIL_FAIL, &value);
    _currentStencilFail = uint32_t(value);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &value);
    _currentStencilPassDepthFail = uint32_t(value);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &value);
    _currentStencilPassDepthPass = uint32_t(value);
}

// Nothing here enables the stencil test: onBeforeVisit only ever turns it on, so disabling it is
// the one change to undo.
void StencilStateManager::restoreStencilState() {
    glStencilFunc(_currentStencilFunc, _currentStencilRef, _currentStencilValueMask);
    glStencilOp(_currentStencilFail, _currentStencilPassDepthFail, _currentStencilPassDepthPass);
    glStencilMask(_currentStencilWriteMask);
    if (!_currentStencilEnabled) glDisable(GL_STENCIL_TEST);
}

void StencilStateManager::onBeforeVisit() {
    ++s_layer;
    saveStencilState();

    // 1 << 31 and beyond are undefined, and the buffer has no bits for them anyway.
    _beyondLastLayer = s_layer >= MAX_LAYERS;
    if (_beyondLastLayer) {
        static bool logged = false;
        if (!logged) {
            logged = true;
            log("StencilStateManager: stencil clipping nested deeper than %d containers; the deeper "
                "subtrees are drawn without their own clipping",
                MAX_LAYERS);
        }
        // The shape passes no fragment and writes no stencil bit.
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0);
        glStencilFunc(GL_NEVER, 0, 0);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        return;
    }

    const uint32_t mask_layer = 1u << s_layer;
    // This layer's bit plus all lower ones. For layer 2, mask_layer is 4 and the result is 4 | 3 =
    // 7.
    _mask_layer_le = mask_layer | (mask_layer - 1);

    glEnable(GL_STENCIL_TEST);
    TN_CHECK_GL_ERROR_DEBUG();
    glStencilMask(mask_layer);

    GLboolean depthWriteMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWriteMask);
    _currentDepthWriteMask = depthWriteMask != GL_FALSE;
    glDepthMask(GL_FALSE);
    setDefaultDepthWrite(false);

    // Clear this layer's bit everywhere; the outer bits are protected by the write mask.
    glStencilFunc(GL_NEVER, GLint(mask_layer), mask_layer);
    // GL_NEVER fails every fragment, so only the first operation runs. Normally the bit starts at
    // 0 and the shape sets it; inverted, it starts at 1 and the shape clears it.
    glStencilOp(!_inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
    drawFullScreenQuadClearStencil();

    // The shape drawn next sets the bit where it covers, drawing nothing visible.
    glStencilFunc(GL_NEVER, GLint(mask_layer), mask_layer);
    glStencilOp(!_inverted ? GL_REPLACE : GL_ZERO, GL_KEEP, GL_KEEP);

    // The alpha test comes before the stencil test, so fragments at or below the threshold never
    // reach the stencil operation. At 1 the whole geometry counts, transparent parts included.
    if (_alphaThreshold < 1) {
        _currentAlphaTestEnabled = glIsEnabled(GL_ALPHA_TEST) != GL_FALSE;
        GLint func = 0;
        glGetIntegerv(GL_ALPHA_TEST_FUNC, &func);
        _currentAlphaTestFunc = uint32_t(func);
        glGetFloatv(GL_ALPHA_TEST_REF, &_currentAlphaTestRef);
        glEnable(GL_ALPHA_TEST);
        TN_CHECK_GL_ERROR_DEBUG();
        glAlphaFunc(GL_GREATER, _alphaThreshold);
    }
}

void StencilStateManager::onAfterDrawStencil() {
    if (_beyondLastLayer) {
        // The content keeps the clipping of the enclosing containers.
        restoreStencilState();
        return;
    }
    if (_alphaThreshold < 1) {
        glAlphaFunc(_currentAlphaTestFunc, _currentAlphaTestRef);
        if (!_currentAlphaTestEnabled) glDisable(GL_ALPHA_TEST);
    }
    glDepthMask(_currentDepthWriteMask ? GL_TRUE : GL_FALSE);
    setDefaultDepthWrite(_currentDepthWriteMask);

    // Content passes only where this bit and every outer bit are 1: for layer 2, where stencil & 7
    // equals 7. Inverted layers need no special case, since their bit is already 1 outside the
    // shape.
    glStencilFunc(GL_EQUAL, GLint(_mask_layer_le), _mask_layer_le);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// Brings back the enclosing container's test, or the state before any clipping. The counter drops
// even for a container past the last layer, because onBeforeVisit raised it there too.
void StencilStateManager::onAfterVisit() {
    restoreStencilState();
    --s_layer;
}

void StencilStateManager::drawFullScreenQuadClearStencil() {
    Director* director = Director::getInstance();
    TN_ASSERT(director, "Director is null when setting matrix stack");
    // With both matrices at identity, the corners from -1 to 1 are clip coordinates and cover the
    // whole viewport, whatever the camera.
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);

    const GLfloat vertices[] = {-1, -1, 1, -1, 1, 1, -1, 1};
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_U_COLOR);
    if (program) {
        const GLint colorLocation = program->getUniformLocation("u_color");
        TN_CHECK_GL_ERROR_DEBUG();
        const GLfloat color[] = {1, 1, 1, 1};
        program->use();
        program->setUniformsForBuiltins();
        program->setUniformLocationWith4fv(colorLocation, color, 1);

        GL::bindVAO(0);
        // With no buffer bound, GL reads the last argument of glVertexAttribPointer as a memory
        // address. With one bound, it would be taken as an offset into that buffer.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, vertices);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        if (Renderer* renderer = director->getRenderer()) {
            renderer->addDrawnBatches(1);
            renderer->addDrawnVertices(4);
        }
    }

    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

}  // namespace tern

/*
 * Gathers depth and stencil clears in one file-level record and makes them later with a single
 * glClear. Each request first stores the framebuffer and scissor state of that moment, or flushes
 * when they differ from those already waiting, so the record describes one target at a time. flush
 * replays the record under its own state and then puts the caller's state back; drop empties it
 * without clearing.
 */
#include "tern/renderer/DeferredClear.h"

#include "tern/renderer/TNGL.h"

namespace tern {

namespace {

// Everything but the two flags depth and stencil has meaning only while one of them is set.
struct Waiting {
    bool depth = false;
    bool stencil = false;
    bool scissorTest = false;
    GLint framebuffer = 0;
    GLint scissorBox[4] = {0, 0, 0, 0};
    GLfloat depthValue = 1;
    GLint stencilValue = 0;
};

Waiting s_waiting;

bool anyWaiting() { return s_waiting.depth || s_waiting.stencil; }

void setEnabled(GLenum capability, bool enabled) {
    if (enabled)
        glEnable(capability);
    else
        glDisable(capability);
}

// Keeps one record: a request for another framebuffer or scissor box first makes the waiting clears.
void prepareRequest() {
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    const bool scissorTest = glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE;
    GLint box[4] = {0, 0, 0, 0};
    if (scissorTest) glGetIntegerv(GL_SCISSOR_BOX, box);
    if (anyWaiting()) {
        const GLint* old = s_waiting.scissorBox;
        // The box counts only while the scissor test is on; a change from scissored to unscissored
        // is caught by the scissorTest comparison.
        const bool sameBox =
            !scissorTest || (old[0] == box[0] && old[1] == box[1] && old[2] == box[2] && old[3] == box[3]);
        if (framebuffer == s_waiting.framebuffer && scissorTest == s_waiting.scissorTest && sameBox) return;
        // flush restores the binding and the scissor state, so the values read above still hold.
        DeferredClear::flush();
    }
    s_waiting.framebuffer = framebuffer;
    s_waiting.scissorTest = scissorTest;
    for (int i = 0; i < 4; ++i) s_waiting.scissorBox[i] = box[i];
}

}  // namespace

void DeferredClear::requestDepth(float value) {
    // Must run before the flag is set, or the new request could be flushed as if it belonged to
    // the old target. Asking twice for one target keeps the last value: 1 and then 0.5 clears to
    // 0.5.
    prepareRequest();
    s_waiting.depth = true;
    s_waiting.depthValue = value;
}

void DeferredClear::requestStencil(int value) {
    prepareRequest();
    s_waiting.stencil = true;
    s_waiting.stencilValue = value;
}

void DeferredClear::flush() {
    if (!anyWaiting()) return;
    const Waiting clear = s_waiting;
    drop();

    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    const bool scissorTest = glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE;
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    if (framebuffer != clear.framebuffer) glBindFramebuffer(GL_FRAMEBUFFER, GLuint(clear.framebuffer));
    setEnabled(GL_SCISSOR_TEST, clear.scissorTest);
    if (clear.scissorTest)
        glScissor(clear.scissorBox[0], clear.scissorBox[1], clear.scissorBox[2], clear.scissorBox[3]);

    GLbitfield mask = 0;
    GLfloat depthValue = 1;
    GLboolean depthWrite = GL_FALSE;
    // glClear obeys the write masks, so they are opened for the clear and put back after it.
    if (clear.depth) {
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depthValue);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
        glDepthMask(GL_TRUE);
        glClearDepth(double(clear.depthValue));
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    GLint stencilValue = 0, stencilWrite = ~0;
    if (clear.stencil) {
        glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &stencilValue);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilWrite);
        glStencilMask(~0u);
        glClearStencil(clear.stencilValue);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(mask);

    if (clear.depth) {
        glClearDepth(double(depthValue));
        glDepthMask(depthWrite);
    }
    if (clear.stencil) {
        glClearStencil(stencilValue);
        glStencilMask(GLuint(stencilWrite));
    }
    if (clear.scissorTest) glScissor(box[0], box[1], box[2], box[3]);
    setEnabled(GL_SCISSOR_TEST, scissorTest);
    if (framebuffer != clear.framebuffer) glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
}

bool DeferredClear::coversDepth(float windowDepth) {
    // A scissored clear may cover only part of the buffer, and the values must match exactly: 1
    // waiting and 0.5 asked gives false.
    if (!s_waiting.depth || s_waiting.scissorTest || s_waiting.depthValue != windowDepth) return false;
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    return framebuffer == s_waiting.framebuffer;
}

void DeferredClear::drop() {
    s_waiting.depth = false;
    s_waiting.stencil = false;
}

}  // namespace tern

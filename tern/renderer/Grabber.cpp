/*
 * Swaps an owned frame buffer in and out around drawing. grab attaches the texture and puts the
 * caller's binding back; beforeRender and afterRender then bracket the drawing and share the saved
 * binding and clear colour.
 */
#include "tern/renderer/Grabber.h"

#include "tern/base/Macros.h"
#include "tern/renderer/TNGL.h"
#include "tern/renderer/Texture2D.h"

namespace tern {

Grabber::Grabber() { glGenFramebuffers(1, &_FBO); }

Grabber::~Grabber() {
    if (_FBO) glDeleteFramebuffers(1, &_FBO);
}

void Grabber::grab(Texture2D* texture) {
    // Overwrites the same field that beforeRender uses, so a grab inside a bracket would make
    // afterRender return to _FBO.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, _FBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture ? texture->getName() : 0, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    TN_ASSERT(status == GL_FRAMEBUFFER_COMPLETE, "Frame Grabber: could not attach texture to framebuffer");
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(_oldFBO));
}

void Grabber::beforeRender(Texture2D* texture) {
    (void)texture;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, _FBO);
    // The clear colour belongs to the context, not to the frame buffer, so it needs its own save.
    glGetFloatv(GL_COLOR_CLEAR_VALUE, _oldClearColor);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Grabber::afterRender(Texture2D* texture) {
    (void)texture;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(_oldFBO));
    glClearColor(_oldClearColor[0], _oldClearColor[1], _oldClearColor[2], _oldClearColor[3]);
}

}  // namespace tern

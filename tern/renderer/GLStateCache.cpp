/*
 * Mirrors part of the GL state in file-level variables and tests requests against them before
 * calling GL. A request that differs is stored and then issued. The delete functions wipe matching
 * entries first, because GL may hand out a deleted name again. Texture binding also goes through
 * the active-unit cache, and attribute enabling through the VAO cache, so these depend on each
 * other.
 */
#include "tern/renderer/GLStateCache.h"

#include "tern/base/Macros.h"
#include "tern/renderer/GLEnvironment.h"
#include "tern/renderer/RenderState.h"

namespace tern {
namespace GL {
namespace {

// All bits set never equals a real GL name or enum, so the first request of each kind reaches GL.
constexpr GLuint kUnknown = ~GLuint(0);
constexpr GLuint kMaxVertexAttribs = 16;

int s_currentProjectionMatrix = -1;
GLuint s_currentShaderProgram = kUnknown;
// One entry per tracked unit. If MAX_ACTIVE_TEXTURE grows, this list must too: missing entries
// would become 0, a name that can be bound, and the first bind of 0 there would be skipped.
GLuint s_currentBoundTexture[MAX_ACTIVE_TEXTURE] = {kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown,
                                                    kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown,
                                                    kUnknown, kUnknown, kUnknown, kUnknown};
GLenum s_blendingSource = kUnknown;
GLenum s_blendingDest = kUnknown;
GLenum s_activeTexture = kUnknown;
// Zero matches a new context, where all attribute arrays are disabled.
uint32_t s_attributeFlags = 0;
uint32_t s_GLServerState = 0;
GLuint s_VAO = 0;

}  // namespace

void invalidateStateCache() {
    GLEnvironment::get()->resetMatrixStack();
    s_currentProjectionMatrix = -1;
    s_attributeFlags = 0;
    s_currentShaderProgram = kUnknown;
    for (GLuint& texture : s_currentBoundTexture) texture = kUnknown;
    s_blendingSource = kUnknown;
    s_blendingDest = kUnknown;
    s_GLServerState = 0;
    s_VAO = 0;
}

void useProgram(GLuint program) {
    if (program == s_currentShaderProgram) return;
    s_currentShaderProgram = program;
    glUseProgram(program);
}

void deleteProgram(GLuint program) {
    // Without this, a new program that gets the same number would look current and useProgram
    // would skip it.
    if (program == s_currentShaderProgram) s_currentShaderProgram = kUnknown;
    glDeleteProgram(program);
}

void SetBlending(GLenum sfactor, GLenum dfactor) {
    RenderState::StateBlock* record = RenderState::StateBlock::_defaultState;
    // Source times one plus destination times zero is the source itself, so blending can be off.
    // The factors last given to glBlendFunc stay as they are.
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        glDisable(GL_BLEND);
        if (record) record->setBlend(false);
        return;
    }
    glEnable(GL_BLEND);
    glBlendFunc(sfactor, dfactor);
    if (record) {
        record->setBlend(true);
        record->setBlendSrc(static_cast<RenderState::Blend>(sfactor));
        record->setBlendDst(static_cast<RenderState::Blend>(dfactor));
    }
}

void blendFunc(GLenum sfactor, GLenum dfactor) {
    if (sfactor == s_blendingSource && dfactor == s_blendingDest) return;
    s_blendingSource = sfactor;
    s_blendingDest = dfactor;
    SetBlending(sfactor, dfactor);
}

// Expects blendFunc to have stored a pair since the last invalidation, as kUnknown is not a valid
// factor.
void blendResetToCache() {
    glBlendEquation(GL_FUNC_ADD);
    SetBlending(s_blendingSource, s_blendingDest);
}

void bindTexture2D(GLuint textureId) { bindTexture2DN(0, textureId); }

void bindTexture2DN(GLuint textureUnit, GLuint textureId) { bindTextureN(textureUnit, textureId, GL_TEXTURE_2D); }

void bindTextureN(GLuint textureUnit, GLuint textureId, GLenum textureType) {
    TN_ASSERT(textureUnit < GLuint(MAX_ACTIVE_TEXTURE), "textureUnit is too big");
    // A hit returns before the unit is selected, so callers cannot rely on textureUnit being
    // active afterwards.
    if (s_currentBoundTexture[textureUnit] == textureId) return;
    s_currentBoundTexture[textureUnit] = textureId;
    // glBindTexture acts on the active unit, so the unit has to be chosen first.
    activeTexture(GL_TEXTURE0 + textureUnit);
    glBindTexture(textureType, textureId);
}

void activeTexture(GLenum texture) {
    if (texture == s_activeTexture) return;
    s_activeTexture = texture;
    glActiveTexture(texture);
}

void deleteTexture(GLuint textureId) {
    for (GLuint& bound : s_currentBoundTexture) {
        // One texture may be bound on several units, so the loop does not stop at the first match.
        if (bound == textureId) bound = kUnknown;
    }
    glDeleteTextures(1, &textureId);
}

void deleteTextureN(GLuint /*textureUnit*/, GLuint textureId) { deleteTexture(textureId); }

void bindVAO(GLuint vaoId) {
    if (!GLEnvironment::get()->supportsShareableVAO()) return;
    if (s_VAO == vaoId) return;
    s_VAO = vaoId;
    glBindVertexArray(vaoId);
}

void enableVertexAttribs(uint32_t flags) {
    // Enabled arrays belong to the bound VAO, and s_attributeFlags describes those of VAO 0.
    bindVAO(0);
    for (GLuint i = 0; i < kMaxVertexAttribs; ++i) {
        uint32_t bit = 1u << i;
        bool wanted = (flags & bit) != 0;
        // Only differing bits reach GL: going from flags 7 to 3 makes one call, which disables
        // location 2.
        if (wanted == ((s_attributeFlags & bit) != 0)) continue;
        if (wanted)
            glEnableVertexAttribArray(i);
        else
            glDisableVertexAttribArray(i);
    }
    s_attributeFlags = flags;
}

void setProjectionMatrixDirty() { s_currentProjectionMatrix = -1; }

}  // namespace GL
}  // namespace tern

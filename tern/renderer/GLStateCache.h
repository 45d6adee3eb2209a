#pragma once
// The GL state cache: free functions that remember the last value given to GL for the most often
// switched state (current program, blend factors, texture per unit, active unit, vertex array object,
// enabled attribute arrays) and skip the GL call when the same value is asked for again. The cache
// stays true only while every change goes through here. Main thread only (it owns the context).
#include <cstdint>

#include "tern/renderer/TNGL.h"

namespace tern {
namespace GL {

// Texture units the cache tracks; binding on a higher unit is a programming error.
constexpr int MAX_ACTIVE_TEXTURE = 16;

// Bit i enables the attribute array at location i (GLProgram's fixed locations).
enum : uint32_t {
    VERTEX_ATTRIB_FLAG_NONE = 0,
    VERTEX_ATTRIB_FLAG_POSITION = 1 << 0,
    VERTEX_ATTRIB_FLAG_COLOR = 1 << 1,
    VERTEX_ATTRIB_FLAG_TEX_COORD = 1 << 2,
    VERTEX_ATTRIB_FLAG_NORMAL = 1 << 6,
    VERTEX_ATTRIB_FLAG_POS_COLOR_TEX =
        VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR | VERTEX_ATTRIB_FLAG_TEX_COORD,
};

// Forgets everything (program, textures, blend factors, VAO, attribute flags) after resetting the
// matrix stacks. The active texture unit is kept. The director calls it when it resets.
void invalidateStateCache();

void useProgram(GLuint program);
// Drops the program from the cache when it is the current one, then deletes it.
void deleteProgram(GLuint program);

// Caches the pair; (GL_ONE, GL_ZERO) turns blending off. Keeps the shared default state block informed.
void blendFunc(GLenum sfactor, GLenum dfactor);
// Applies the pair without the cache test.
void SetBlending(GLenum sfactor, GLenum dfactor);
// Re-applies the cached factors with GL_FUNC_ADD, for code that changed the blend equation.
void blendResetToCache();

void bindTexture2D(GLuint textureId);
void bindTexture2DN(GLuint textureUnit, GLuint textureId);
// Same as bindTexture2DN with another target (cube maps); the cache is per unit, not per target.
void bindTextureN(GLuint textureUnit, GLuint textureId, GLenum textureType);
// The unit enum (GL_TEXTURE0 + unit).
void activeTexture(GLenum texture);
// Drops the name from every unit that holds it, then deletes it.
void deleteTexture(GLuint textureId);
void deleteTextureN(GLuint textureUnit, GLuint textureId);

// Binds with the core VAO functions; does nothing at all without shareable VAO support.
void bindVAO(GLuint vaoId);
// Unbinds the VAO, then enables exactly the arrays whose bits are set (bit n for location n, 0..15).
void enableVertexAttribs(uint32_t flags);

void setProjectionMatrixDirty();

}  // namespace GL
}  // namespace tern

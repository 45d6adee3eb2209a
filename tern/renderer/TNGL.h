#pragma once
// The OpenGL header of the engine (libepoxy resolves every entry point at first use) and the GL error check.
// Include this only where a GL type is part of an interface; everything else forward-declares.
#include <epoxy/gl.h>

namespace tern {
// Reads glGetError once; when an error is pending logs "OpenGL error 0x%04X in %s %s %d" and returns
// the code. The caller goes on either way: the check is a diagnostic, not a recovery.
GLenum checkGLError(const char* file, const char* function, int line);
}  // namespace tern

// Always-on check for set-up steps (program builds, buffer creation), where the cost does not matter.
#define TN_CHECK_GL_ERROR() ::tern::checkGLError(__FILE__, __func__, __LINE__)

// Per-draw check: only in debug builds, since glGetError can stall the pipeline.
#ifndef NDEBUG
#define TN_CHECK_GL_ERROR_DEBUG() ::tern::checkGLError(__FILE__, __func__, __LINE__)
#else
#define TN_CHECK_GL_ERROR_DEBUG() ((void)0)
#endif
